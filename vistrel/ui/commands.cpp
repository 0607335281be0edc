/*
 * Loads a scene into the camera state, restarts the frame count, then retitles and repaints the
 * window.
 */
#include "commands.h"

#include <filesystem>

#include <vistrel/scene.h>

namespace vistrel::ui {

std::string FileTitle(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A bare name such as "a.txt" gives an empty string, not ".".
std::string SceneFolder(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

void OpenScene(CameraState& state, CameraWindow& window, const std::string& path) {
  LoadScene(state, window, path);
  state.frameCounter = 0;
  window.SetTitle("Vistrel - " + FileTitle(path));
  window.Repaint();
}

}  // namespace vistrel::ui
