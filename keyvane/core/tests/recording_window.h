// An AnimWindow for tests: records every call in order and does what the
// real window does to the document (CloseDocument clears it, and a loaded
// document shows its first variable).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <keyvane/document.h>
#include <keyvane/window.h>

namespace keyvane::testing {

// Stands in for the window during tests: calls become strings in one ordered list, and message
// boxes are also kept whole for comparison. Closing and showing a document change the referenced
// document too, so code under test sees those effects.
struct Message {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::None;
  bool operator==(const Message&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Message;
// failed comparisons then print readable text.
inline void PrintTo(const Message& message, std::ostream* out) {
  *out << "{\"" << message.text << "\", \"" << message.caption << "\", "
       << (message.icon == MessageIcon::Warning       ? "Warning"
           : message.icon == MessageIcon::Information ? "Information"
                                                      : "None")
       << "}";
}

class RecordingWindow : public AnimWindow {
 public:
  // Only a reference is kept, so the document must outlive the window.
  explicit RecordingWindow(AnimDocument& doc) : doc_(doc) {}

  void AppendVariableName(const std::string& name) override {
    names.push_back(name);
    calls.push_back("AppendVariableName " + name);
  }
  void CloseDocument() override {
    names.clear();
    ClearVariables(doc_);
    calls.push_back("CloseDocument");
  }
  void ShowLoadedDocument() override {
    // No variables means no selection; index 0 would point at nothing.
    doc_.currentVariable = doc_.variables.empty() ? std::nullopt : std::optional<std::size_t>(0);
    calls.push_back("ShowLoadedDocument");
  }
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
    messages.push_back({text, caption, icon});
    // The call list holds just the text; caption and icon are found in `messages`.
    calls.push_back("ShowMessage " + text);
  }
  void SetProgressRange(std::uint32_t low, std::uint32_t high) override {
    calls.push_back("SetProgressRange " + std::to_string(low) + " " + std::to_string(high));
  }
  void SetProgressPosition(std::uint32_t position) override {
    calls.push_back("SetProgressPosition " + std::to_string(position));
  }
  void SetProgressStep(std::uint32_t step) override { calls.push_back("SetProgressStep " + std::to_string(step)); }
  void StepProgress() override { calls.push_back("StepProgress"); }

  // Independent of `messages`: clearing one leaves the other filled.
  std::vector<std::string> calls;
  std::vector<Message> messages;
  std::vector<std::string> names;  // the variable list as the window shows it

 private:
  AnimDocument& doc_;
};

}  // namespace keyvane::testing
