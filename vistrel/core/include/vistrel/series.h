// The scene series: the checks before a run, the frame files, their names,
// and the number texts of the frame count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

struct CameraPose;
struct CameraState;
class CameraWindow;

// Runs the checks before a series in order and shows the first that fails
// (OK with the warning icon): no scene loaded, no frame count, no prefix, no
// start location, no stop location, no start look_at, no stop look_at, and
// no stop angle for a scene with the cam_angle marker. A camera without a
// look_at (LooksAlongDirection) needs neither look_at. (A stop angle for a
// scene with no angle at all is refused by WriteSeries, after these.)
// Returns true when every check passes; then nothing was shown.
bool CheckSeriesInputs(const CameraState& state, CameraWindow& window);

// Writes the series PREFIX000000.pov .. PREFIX(n-1).pov, n the frame-count
// field's integer value, each the scene text with the location, look_at and
// angle spans (a location or look_at expression whole) replaced by that
// frame's position in KeptDecimals of the row's start, then loads the last frame
// (LoadScene, quiet about a missing marker) as the new start, with the
// typed FPS, Time, frame count, Acceleration, Velocity, Loop, Rotate and
// Ease kept as they were (the stops and the prefix are emptied). The angle span
// is FindAngleSpan's: the cam_angle marker, always replaced by a rotate; or
// the camera's rotate, replaced only when a stop angle was accepted and
// otherwise left as it stands. A relative prefix is taken from `folder` when
// it is not empty, from the current folder otherwise.
//
// The move is the fields': the Acceleration text (IntegerTextValue, clamped
// to kMinAcceleration..kMaxAcceleration), Rotate for an orbit, Loop. Without
// any of them frame k lies (k+1) equal steps from the start, each step added
// to the last frame's position; otherwise at FrameFraction(k, n) of the move
// (camera_path.h).
//
// When the file that would follow the last frame exists already (left from
// an earlier, longer series), an information box titled "Series" says so
// once the frames are written: "Frames of an earlier series follow LAST;
// reeljoin --frames N joins only this one."
//
// Returns true when every frame was written and the last one loaded again.
// On a failed check, a frame count outside 1 .. 2^31-1, spans that do not
// follow one another, a stop angle for a scene with no angle ("Error
// looking for cam_angle.", title "Parse Error"), a stop look_at or Rotate
// for a camera without a look_at ("Error looking for look_at."), a location or look_at
// expression the scene holds that cannot be read ("The camera's %s holds
// %s, which vistrel cannot move: REASON.", camera_expression.h's reason), a
// start or stop that is not plain numbers ("The camera's %s holds %s, which
// vistrel cannot move; write it as plain numbers.", title "Parse Error";
// an expression the scene holds is plain numbers: its value), an orbit whose camera stands on its
// look_at point at the start or the stop ("Rotate Error"), or a frame name
// of the series that exists already and is the open scene under any name
// (same device and inode: "Cannot overwrite the open scene: " + that name),
// shows why and writes nothing. A frame that cannot be created (a FIFO or
// socket is not created either) or written whole shows "Cannot open: " or
// "Cannot write: " + its name (title "File Open Error") and ends the run; a
// frame not written whole is removed, the frames before it stay, the counter
// stays past it and nothing is reloaded.
bool WriteSeries(CameraState& state, CameraWindow& window, const std::string& folder = {});

// Returns "%s%06d.pov" of prefix and frame: the frame number with at least
// six digits (a minus sign among them), seven or more printed in full.
std::string SeriesFileName(std::string_view prefix, std::int64_t frame);

// Returns the decimal text of FPS x Time rounded to the nearest whole
// number, a half up ("29.97" x "2" is "60", "23.976" x "2.5" is "60"): each
// read as integer text (IntegerTextValue's rule) with, after its digits, an
// optional '.' and the digits of a fraction; exact for texts of any length,
// and for whole numbers their product as before.
std::string FrameCountText(std::string_view fps, std::string_view time);

// The length of the location's path from start to stop: the straight
// line's, or with orbit the arc's (PoseAtFraction's path, as the sum of 4096
// chords). An orbit must have offsets FindZeroOffset accepts.
double LocationPathLength(const CameraPose& start, const CameraPose& stop, bool orbit);

// The frame count the Velocity field asks for: the location path's length
// (LocationPathLength, an orbit when Rotate is ticked and its offsets allow
// one; through the via points, their path's length) divided by the velocity, times FPS, rounded to the nearest whole
// frame, a half up. Nothing when the velocity or FPS is no positive number,
// the start location or the accepted stop location is not plain numbers,
// or the count is beyond 2^63.
std::optional<std::string> VelocityFrameCount(const CameraState& state);

// Returns the value of an integer text: leading white space, an optional
// sign, then the digits up to the first non-digit; 0 without digits. Values
// beyond the int64 range give its nearer limit.
std::int64_t IntegerTextValue(std::string_view text);

}  // namespace vistrel
