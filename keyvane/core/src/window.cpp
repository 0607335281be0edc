// The window for running without one.
#include <keyvane/window.h>

#include <utility>

namespace keyvane {

HeadlessWindow::HeadlessWindow(AnimDocument& doc, MessageHandler onMessage)
    : doc_(doc), onMessage_(std::move(onMessage)) {}

void HeadlessWindow::AppendVariableName(const std::string&) {}
// Takes the selection away with the variables; the scene text stays in the document.
void HeadlessWindow::CloseDocument() { ClearVariables(doc_); }

void HeadlessWindow::ShowLoadedDocument() {
  // Replaces whatever index was selected before, so an empty list leaves no selection that points
  // past its end.
  doc_.currentVariable = doc_.variables.empty() ? std::nullopt : std::optional<std::size_t>(0);
}

void HeadlessWindow::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
  // Without a handler the message is dropped.
  if (onMessage_) onMessage_(text, caption, icon);
}

void HeadlessWindow::SetProgressRange(std::uint32_t, std::uint32_t) {}
void HeadlessWindow::SetProgressPosition(std::uint32_t) {}
void HeadlessWindow::SetProgressStep(std::uint32_t) {}
void HeadlessWindow::StepProgress() {}

}  // namespace keyvane
