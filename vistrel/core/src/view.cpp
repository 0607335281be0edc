// The views the window renders: the scene as it starts, and the move's last
// frame as the series would write it.

#include "vistrel/view.h"

#include <optional>
#include <string>

#include "series_internal.h"
#include "vistrel/keyword_search.h"
#include "vistrel/scene.h"

namespace vistrel {

std::string StartViewText(const CameraScene& scene) {
  std::string text = scene.sceneText;
  if (const std::optional<VectorSpan> marker = FindVectorSpan(scene.lowerText, kAngleKeyword)) {
    text.replace(marker->keyword, kAngleKeyword.size(), kRotateKeyword);
  }
  return text;
}

std::optional<std::string> StopViewText(const CameraState& state, CameraWindow& window) {
  return LastFrameText(state, window);
}

std::optional<std::size_t> FrameLeg(const CameraState& state, CameraWindow& window, std::int64_t frame) {
  return FrameLegOf(state, window, frame);
}

std::optional<std::string> FreeViewText(const CameraState& state, CameraWindow& window, std::int64_t frame) {
  return FrameViewText(state, window, frame);
}

}  // namespace vistrel
