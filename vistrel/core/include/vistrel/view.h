// The scene texts of the camera's views that the window renders: the start
// view of the loaded scene and the stop view of its move. POV-Ray cannot read
// the cam_angle marker, so a view is always a scene POV-Ray can parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "vistrel/scene.h"

namespace vistrel {

struct CameraState;
class CameraWindow;

// Returns the loaded scene's text with its first cam_angle marker (the one
// the scanner took) renamed `rotate`, as every frame of a series carries it;
// every other byte, the camera's start values included, as the scene has
// them. A scene without the marker is returned as it is.
std::string StartViewText(const CameraScene& scene);

// Returns the scene text of the move's stop view: the frame WriteSeries
// would write last for the fields and accepted stop values as they stand,
// or for a loop (whose last frame is back at the start) the turn, the camera
// at the stop values, without writing any file. Runs the checks of a series that concern the move: a loaded scene, a
// frame count of 1 .. 2^31-1, the stop location, the stop look_at, the stop
// angle of a scene with the marker, spans that follow one another, plain
// numbers, an orbit with its camera off its look_at point; the first that
// fails is shown as WriteSeries shows it and gives nothing. The series prefix
// is not needed.
std::optional<std::string> StopViewText(const CameraState& state, CameraWindow& window);

// Returns the scene text of frame `frame` of the move (from 0; beyond the
// last, the last), as WriteSeries would write it, without writing any file;
// the checks are StopViewText's.
std::optional<std::string> FreeViewText(const CameraState& state, CameraWindow& window, std::int64_t frame);

// The leg of the via path frame `frame` of the move lies on (0: from the
// start to the first via point; the last: to the stop), as WriteSeries
// places it; the checks are StopViewText's. Nothing without via points.
std::optional<std::size_t> FrameLeg(const CameraState& state, CameraWindow& window, std::int64_t frame);

}  // namespace vistrel
