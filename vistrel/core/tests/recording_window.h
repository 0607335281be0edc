// A CameraWindow for tests: records every call in order, resets the state it
// belongs to as the real window does, and answers every message with OK/Yes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "vistrel/state.h"
#include "vistrel/window.h"

namespace vistrel::testing {

struct Message {
  std::string text;
  std::string title;
  MessageKind kind;
  // Lets a test compare a whole list of boxes with one EXPECT_EQ.
  bool operator==(const Message&) const = default;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside Message; it makes
// failed comparisons readable.
inline void PrintTo(const Message& message, std::ostream* out) {
  *out << "{\"" << message.text << "\", \"" << message.title << "\", kind " << static_cast<int>(message.kind) << "}";
}

class RecordingWindow : public CameraWindow {
 public:
  // Keeps a reference, so the state must outlive the window.
  explicit RecordingWindow(CameraState& state) : state_(state) {}

  void ResetFields() override {
    // A real reset, not just a logged call: without it LoadScene would leave old values in the
    // state under test.
    ResetState(state_);
    calls.push_back("ResetFields");
  }
  void SetTitle(const std::string& title) override { calls.push_back("SetTitle " + title); }
  void Repaint() override { calls.push_back("Repaint"); }
  bool ShowMessage(const std::string& text, const std::string& title, MessageKind kind) override {
    // The full box goes to messages, while calls gets its title alone, enough to check its place
    // among the other calls.
    messages.push_back({text, title, kind});
    calls.push_back("ShowMessage " + title);
    return true;
  }
  void RefreshControls() override { calls.push_back("RefreshControls"); }
  void SetProgressRange(int low, int high) override {
    calls.push_back("SetProgressRange " + std::to_string(low) + " " + std::to_string(high));
  }
  void SetProgressStep(int step) override { calls.push_back("SetProgressStep " + std::to_string(step)); }
  void SetProgressPosition(int position) override {
    calls.push_back("SetProgressPosition " + std::to_string(position));
  }
  void StepProgress() override { calls.push_back("StepProgress"); }

  // Forgets the records and leaves the state as it is.
  void Clear() {
    calls.clear();
    messages.clear();
  }

  std::vector<std::string> calls;
  std::vector<Message> messages;

 private:
  CameraState& state_;
};

}  // namespace vistrel::testing
