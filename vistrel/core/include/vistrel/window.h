// What the camera animator's operations ask of a window, and a window
// without a screen for the console and the tests.
#pragma once

#include <functional>
#include <string>

namespace vistrel {

struct CameraState;

// The message boxes the program shows: OK without an icon, OK with the
// warning icon, Yes/No with the question icon, OK with the information icon.
enum class MessageKind { Ok, OkWarning, YesNoQuestion, OkInformation };

// The window's side of LoadScene, AcceptStopField and WriteSeries. The
// window owns the CameraState these operations change and implements this
// interface on its controls; the tests record every call.
class CameraWindow {
 public:
  virtual ~CameraWindow() = default;

  // The window's reset: calls ResetState on its state, sets the progress bar
  // and the trackbar to 0 and refreshes the controls. LoadScene has already
  // reset the state when it calls this, so a window that only refreshes is
  // correct too.
  virtual void ResetFields() = 0;

  // Sets the window's title; the caller has the window repainted.
  virtual void SetTitle(const std::string& title) = 0;
  virtual void Repaint() = 0;

  // Shows a modal message box and returns true when the answer is OK or Yes.
  virtual bool ShowMessage(const std::string& text, const std::string& title, MessageKind kind) = 0;

  // Writes every field and check box of the state into the controls.
  virtual void RefreshControls() = 0;

  // The series' progress bar.
  virtual void SetProgressRange(int low, int high) = 0;
  virtual void SetProgressStep(int step) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void StepProgress() = 0;
};

// A window without a screen. ResetFields is ResetState on the state it was
// given, every message goes to the sink (no sink: dropped and answered
// OK/Yes), the title is kept for Title(), and everything else does nothing.
// The state must outlive the window.
class HeadlessWindow : public CameraWindow {
 public:
  using MessageSink = std::function<bool(const std::string& text, const std::string& title, MessageKind kind)>;
  explicit HeadlessWindow(CameraState& state, MessageSink sink = {});

  void ResetFields() override;
  void SetTitle(const std::string& title) override;
  void Repaint() override {}
  bool ShowMessage(const std::string& text, const std::string& title, MessageKind kind) override;
  void RefreshControls() override {}
  void SetProgressRange(int, int) override {}
  void SetProgressStep(int) override {}
  void SetProgressPosition(int) override {}
  void StepProgress() override {}

  // The last title set; empty before the first.
  const std::string& Title() const { return title_; }

 private:
  CameraState& state_;
  MessageSink sink_;
  std::string title_;
};

}  // namespace vistrel
