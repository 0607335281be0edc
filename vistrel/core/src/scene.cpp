#include "vistrel/scene.h"

#include <array>
#include <optional>
#include <utility>

#include "file_io.h"
#include "text_util.h"
#include "vistrel/keyword_search.h"
#include "vistrel/state.h"
#include "vistrel/window.h"

namespace vistrel {

void LoadScene(CameraState& state, CameraWindow& window, const std::string& path, const std::string& folder) {
  ResetState(state);
  window.ResetFields();
  const std::string opened = files::PathInFolder(folder, path);
  std::optional<std::string> text = files::ReadWholeFile(opened);
  if (!text) return;
  window.SetTitle("Vistrel - " + path);
  window.Repaint();

  CameraScene& scene = state.scene;
  scene.loaded = "YES";
  scene.path = opened;
  scene.sceneText = std::move(*text);
  scene.lowerText = LowercaseText(scene.sceneText);
  const std::array<std::pair<std::string_view, std::string*>, 3> table{{{kLocationKeyword, &scene.startLocation},
                                                                        {kLookAtKeyword, &scene.startLookAt},
                                                                        {kAngleKeyword, &scene.startAngle}}};
  for (const auto& [keyword, start] : table) {
    std::optional<std::string> found = FindVectorText(scene.lowerText, keyword);
    if (!found) ShowParseError(window, keyword);
    *start = found.value_or(std::string());
  }
  state.fields.startLocation = scene.startLocation;
  state.fields.startLookAt = scene.startLookAt;
  state.fields.angleStart = scene.startAngle;
  window.RefreshControls();
}

}  // namespace vistrel
