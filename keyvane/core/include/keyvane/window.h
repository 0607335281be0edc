// What the core asks of the main window, and a window for running without
// one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <keyvane/document.h>

namespace keyvane {

// The icon of a message box: none, the warning (exclamation) sign, or the
// information sign of a notice that reports no failure.
enum class MessageIcon { None, Warning, Information };

// The main window as the core operations see it. The window implements it;
// tests record every call. The core calls it from the thread that called the
// operation, and never keeps it beyond that call.
class AnimWindow {
 public:
  virtual ~AnimWindow() = default;
  // Appends `name` to the variable list shown.
  virtual void AppendVariableName(const std::string& name) = 0;
  // Empties the window's lists and fields and calls ClearVariables on the
  // document.
  virtual void CloseDocument() = 0;
  // Shows the document after a successful project load.
  virtual void ShowLoadedDocument() = 0;
  // Shows a modal message box with an OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
  virtual void SetProgressRange(std::uint32_t low, std::uint32_t high) = 0;
  virtual void SetProgressPosition(std::uint32_t position) = 0;
  virtual void SetProgressStep(std::uint32_t step) = 0;
  virtual void StepProgress() = 0;
};

// A window for running without one (console mode, tests): the variable list
// and progress are ignored, CloseDocument is ClearVariables, ShowLoadedDocument
// selects the first variable, and messages go to the callback (which may be
// empty). `doc` must outlive the window.
class HeadlessWindow : public AnimWindow {
 public:
  using MessageHandler = std::function<void(const std::string& text, const std::string& caption, MessageIcon icon)>;
  explicit HeadlessWindow(AnimDocument& doc, MessageHandler onMessage = {});

  void AppendVariableName(const std::string& name) override;
  void CloseDocument() override;
  void ShowLoadedDocument() override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void SetProgressRange(std::uint32_t low, std::uint32_t high) override;
  void SetProgressPosition(std::uint32_t position) override;
  void SetProgressStep(std::uint32_t step) override;
  void StepProgress() override;

 private:
  AnimDocument& doc_;
  MessageHandler onMessage_;
};

}  // namespace keyvane
