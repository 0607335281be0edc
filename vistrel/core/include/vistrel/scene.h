// The loaded scene: its text, the camera's start Vector texts, and LoadScene,
// which reads a scene file into them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vistrel/keyword_search.h"

namespace vistrel {

struct CameraState;
class CameraWindow;

// The keywords of the camera move, in the order a scene carries them: the
// camera's position, the point it looks at, and this program's own marker
// for the camera angle (written back as a `rotate` statement).
inline constexpr std::string_view kLocationKeyword = "location";
inline constexpr std::string_view kLookAtKeyword = "look_at";
inline constexpr std::string_view kAngleKeyword = "cam_angle";
// The point a camera with depth of field focuses on; moved only towards a
// stop focal point.
inline constexpr std::string_view kFocalPointKeyword = "focal_point";
// What the series writes in the marker's place, and so what a written frame
// carries as its camera's angle.
inline constexpr std::string_view kRotateKeyword = "rotate";

// Invariant: lowerText.size() == sceneText.size(), so a position found in one
// is the same position in the other.
struct CameraScene {
  std::string sceneText;      // the file's bytes as read
  std::string lowerText;      // the same bytes with A-Z mapped to a-z
  std::string loaded = "NO";  // the scene-loaded flag, "YES" or "NO"
  // The Vector texts after each keyword, brackets included, as they stand in
  // lowerText; empty when the keyword has none.
  std::string startLocation, startLookAt, startAngle;
  // The focal_point's start text (FindCameraExpression's); empty without one.
  std::string startFocalPoint;
  std::string path;  // the file read, as opened; a series never overwrites it
};

// The span of the camera's angle in a scene text.
struct AngleSpan {
  VectorSpan span;
  bool marker = false;  // true: the cam_angle marker; false: a rotate statement
};

// Returns the span of the first cam_angle marker (FindVectorSpan's); in a
// scene without one, the span of the first `rotate` after the look_at span
// (FindCameraExpression's, so `look_at 4*y rotate <0,9,0>` has one)
// with no '{' or '}' between the two: the camera's own rotate, as every frame
// WriteSeries writes has, so that a written frame starts the next move where
// the last one ended. Nothing when the scene has neither.
std::optional<AngleSpan> FindAngleSpan(std::string_view text);

// True when the scene's camera has a location but no look_at at all (the
// word stands nowhere outside comments and strings): it looks along its
// direction, and a move takes only its location (and angle) along.
bool LooksAlongDirection(const CameraScene& scene);

// Whether LoadScene reports a scene without an angle (FindAngleSpan finds
// none). The reload at the end of a series is quiet about it: the scene is
// the series' own last frame, and the scene it came from had no angle either.
enum class MissingMarker { Report, Quiet };

// Loads the scene file at `path` into state.scene and the start fields
// (1003, 1004, 1024). A relative `path` is taken from `folder` when `folder`
// is not empty, from the current folder otherwise; the title shows `path` as
// given: "Vistrel - " + path.
//
// Resets the state (ResetState) and the window (ResetFields) first. A file
// that cannot be read leaves both reset, with the flag "NO", and shows
// nothing. Otherwise the flag is "YES", and a location or look_at without a
// Vector text shows "Error looking for %s." (title "Parse Error", no icon)
// in keyword order and leaves its start text empty; the other keywords are
// still taken. The start angle is FindAngleSpan's Vector text; a scene
// without one shows "Error looking for cam_angle." after those when the
// word cam_angle stands in it without its vector, unless missingMarker is
// Quiet. A camera that LooksAlongDirection shows no box for its look_at
// and starts with an empty one. A scene without the word has no angle to move, and shows nothing
// for it (a stop angle typed for it is refused by the series). A scene
// without a location of its own whose camera is in an include file shows
// "Error looking for location.\nThe camera is in the include file NAME;
// vistrel moves a camera written in the scene itself." in place of the
// location's box. A location or look_at that is a constant expression
// (camera_expression.h) starts at its value. The focal_point's start text
// is FindCameraExpression's, shown nowhere and never reported; a scene
// without one empties the Focal Point field (1027).
void LoadScene(CameraState& state, CameraWindow& window, const std::string& path, const std::string& folder = {},
               MissingMarker missingMarker = MissingMarker::Report);

}  // namespace vistrel
