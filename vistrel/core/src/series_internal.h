// Test seams of the series writer, and the last frame the window's stop view
// shows; not part of the library's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vistrel {

struct CameraState;
class CameraWindow;

// WriteSeries whose frame counter starts at firstFrame instead of 0; the
// positions still start one step from the start. Lets a test reach frame
// numbers of seven digits without writing a million files.
bool WriteSeriesFromFrame(CameraState& state, CameraWindow& window, std::int64_t firstFrame,
                          const std::string& folder = {});

// Returns the text of the frame WriteSeries would write last (for a loop,
// of its turn at the stop), without writing anything; StopViewText's
// contract (vistrel/view.h) is its contract.
std::optional<std::string> LastFrameText(const CameraState& state, CameraWindow& window);

// The text of frame `frame` WriteSeries would write (the last beyond it),
// without writing anything; FreeViewText's contract is its contract.
std::optional<std::string> FrameViewText(const CameraState& state, CameraWindow& window, std::int64_t frame);

// FrameLeg's (vistrel/view.h).
std::optional<std::size_t> FrameLegOf(const CameraState& state, CameraWindow& window, std::int64_t frame);

}  // namespace vistrel
