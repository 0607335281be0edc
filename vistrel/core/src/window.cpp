/*
 * Stands in for a real window by keeping the title, resetting the state it refers to and passing
 * messages to a callback.
 */
#include "vistrel/window.h"

#include <utility>

#include "vistrel/state.h"

namespace vistrel {

HeadlessWindow::HeadlessWindow(CameraState& state, MessageSink sink) : state_(state), sink_(std::move(sink)) {}

void HeadlessWindow::ResetFields() { ResetState(state_); }

void HeadlessWindow::SetTitle(const std::string& title) { title_ = title; }

bool HeadlessWindow::ShowMessage(const std::string& text, const std::string& title, MessageKind kind) {
  // Without a sink, every message is answered with true.
  return sink_ ? sink_(text, title, kind) : true;
}

}  // namespace vistrel
