// vistrel core: the camera animator without a window.
//
// A scene's first `location`, `look_at` and `cam_angle` Vector texts are the
// start of a straight camera move, the user's accepted stop texts its end;
// WriteSeries writes one complete scene file per frame with the three spans
// replaced by that frame's position, then loads the last file again.
//
// Everything here is plain data and plain functions. What the operations need
// from a window is the small CameraWindow interface below; the window owns a
// CameraState and exchanges its fields with its controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

struct CameraVector {
  double x = 0, y = 0, z = 0;
};

// The loaded scene. Invariant: lowerText.size() == sceneText.size(), so a
// position found in one is the same position in the other.
struct CameraScene {
  std::string sceneText;      // the file's bytes as read
  std::string lowerText;      // same length, A-Z mapped to a-z
  std::string loaded = "NO";  // scene-loaded flag, "YES" or "NO"
  std::string startLocation, startLookAt, startAngle;  // Vector texts found, brackets included; empty when not found
  std::string path;           // the loaded file's path (so a series never overwrites it)
};

// The window's state: one text per edit field, one flag per check box,
// exchanged with the controls by the window ("refresh the state from the
// controls" and back). The numbers are the window's control numbers.
struct CameraFields {
  std::string startLocation;  // 1003
  std::string startLookAt;    // 1004
  std::string stopLocation;   // 1005
  std::string stopLookAt;     // 1006
  std::string frameCount;     // 1007
  std::string seriesPrefix;   // 1012
  std::string fps;            // 1014
  std::string time;           // 1015
  std::string angleStart;     // 1024
  std::string angleStop;      // 1025
  std::string focalPoint;     // 1027
  std::string acceleration;   // 1032
  std::string velocity;       // 1033
  bool loop = false;          // 1021
  bool rotate = false;        // 1022
  bool multiCamera = false;   // 1034
};

struct CameraState {
  CameraScene scene;
  CameraFields fields;
  // Set only when a stop field loses the focus (AcceptStopField); the series
  // moves towards these. ResetState leaves them alone.
  std::string acceptedStopLocation, acceptedStopLookAt, acceptedStopAngle;
  std::int64_t frameCounter = 0;  // number of the next frame file
};

enum class MessageKind { Ok, OkWarning, YesNoQuestion };

// What the core asks of the window. The window implements it; tests record
// every call.
class CameraWindow {
 public:
  virtual ~CameraWindow() = default;
  // The window's reset: calls ResetState(state), resets progress bar and
  // trackbar, refreshes the controls. (LoadScene has already reset the state
  // when it calls this, so a window that only refreshes is correct too.)
  virtual void ResetFields() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void Repaint() = 0;
  // A modal message box; true when the answer is Yes or OK.
  virtual bool ShowMessage(const std::string& text, const std::string& title, MessageKind kind) = 0;
  virtual void RefreshControls() = 0;  // controls from the state
  virtual void SetProgressRange(int low, int high) = 0;
  virtual void SetProgressStep(int step) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void StepProgress() = 0;
};

// The keywords in the order the scene carries them; a scene's camera spans
// follow one another in this order.
inline constexpr std::string_view kLocationKeyword = "location";
inline constexpr std::string_view kLookAtKeyword = "look_at";
inline constexpr std::string_view kAngleKeyword = "cam_angle";

// The state part of the window's reset: the input fields emptied (all but the
// focal point), the check boxes cleared, the scene text and its lowercase copy
// and path emptied, the flag "NO", the frame counter 0. The accepted stop texts
// and the scene's start Vector texts stay.
void ResetState(CameraState& state);

// A-Z mapped to a-z, every other byte kept: the result has text's length.
std::string LowercaseText(std::string_view text);

// Where `keyword` occurs as a whole word (no letter, digit or '_' directly
// before or after it) at or after `from`, not after a "//" on its line.
// ASCII case-insensitive. The one keyword search of scanner and writer.
std::optional<std::size_t> FindKeyword(std::string_view text, std::string_view keyword, std::size_t from = 0);

// A keyword's span: from the keyword to just past the first '>' after the
// first '<' after it. [open, end) is the Vector text, brackets included.
struct VectorSpan {
  std::size_t keyword = 0;  // where the keyword starts
  std::size_t open = 0;     // the '<'
  std::size_t end = 0;      // one past the '>'
};

// The span of the first whole-word occurrence of keyword at or after `from`;
// nothing when the keyword is absent or has no '<' and then '>' after it.
std::optional<VectorSpan> FindVectorSpan(std::string_view text, std::string_view keyword, std::size_t from = 0);

// The Vector text (brackets included, as it stands in lowerText) after the
// first whole-word occurrence of keyword at or after `from`; nothing when
// FindVectorSpan finds none.
std::optional<std::string> FindVectorText(std::string_view lowerText, std::string_view keyword, std::size_t from = 0);

// "<x,y,z>" into three numbers. A component whose delimiter (',' ',' '>' in
// that order after the first '<') is missing is 0; so is one without a number.
CameraVector ParseVectorText(std::string_view text);

// Accepted: empty, or at least one '<', one '>' and two commas anywhere.
bool CheckVectorText(std::string_view text);

// Integer text: leading white space, optional sign, digits up to the first
// non-digit; no digits gives 0. Saturates at the int64 limits.
std::int64_t IntegerTextValue(std::string_view text);

// Decimal text of FPS x Time, both integer text; exact for any length.
std::string FrameCountText(std::string_view fps, std::string_view time);

// "%.4f" of value, independent of the process locale.
std::string FixedText(double value);

// "%s <%.4f,%.4f,%.4f>": "location <1.0000,2.0000,-3.0000>".
std::string ReplacementText(std::string_view name, const CameraVector& value);

// "%s%06d.pov": prefix, the frame number with at least six digits, ".pov".
std::string SeriesFileName(std::string_view prefix, std::int64_t frame);

// Loads the scene at path into state.scene and the start fields. Resets the
// state and the window first. A file that cannot be read leaves it all reset
// without a message; a keyword without a Vector text shows
// "Error looking for %s." ("Parse Error") and leaves its start text empty.
void LoadScene(CameraState& state, CameraWindow& window, const std::string& path);

enum class StopField { Location, LookAt, Angle };  // 1005, 1006, 1025

// The stop-field check when field 1005, 1006 or 1025 loses the focus. The
// caller has refreshed the state from the controls. A non-empty text that
// CheckVectorText rejects shows "Input Error", empties the field (state and
// controls) and keeps the accepted text; any other text becomes the accepted
// stop text.
void AcceptStopField(CameraState& state, CameraWindow& window, StopField field);

// The checks before a series, in order; shows the first failure (OK with the
// warning icon) and returns false. True = go on.
bool CheckSeriesInputs(const CameraState& state, CameraWindow& window);

// Writes the series prefix000000.pov .. prefix(n-1).pov and loads the last
// one. True when every frame was written and the last one loaded again.
bool WriteSeries(CameraState& state, CameraWindow& window);

// WriteSeries whose counter starts at firstFrame instead of 0 (positions still
// start one step from the start). For tests of long frame numbers.
bool WriteSeriesFromFrame(CameraState& state, CameraWindow& window, std::int64_t firstFrame);

// A window without a screen, for console mode and tests: ResetFields is
// ResetState, messages go to a callback (none: ignored, answered Yes/OK), the
// rest does nothing.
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

  const std::string& Title() const { return title_; }

 private:
  CameraState& state_;
  MessageSink sink_;
  std::string title_;
};

}  // namespace vistrel
