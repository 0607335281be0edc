/*
 * Loads a chosen scene into the camera state and reports it through the window, and takes paths
 * apart for the title and the series folder.
 */
#include "commands.h"

#include <filesystem>
#include <string>

#include <vistrel/keyword_search.h>
#include <vistrel/scene.h>

namespace vistrel::ui {

std::string FileTitle(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string SceneFolder(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

void OpenScene(CameraState& state, CameraWindow& window, const std::string& path) {
  LoadScene(state, window, path);
  // Reads the text that LoadScene has just put into the state, so the load must come first. One
  // camera or none brings no message.
  const CameraCount cameras = CountCameras(state.scene.sceneText);
  if (cameras.cameras > 1) {
    window.ShowMessage("This scene has " + std::to_string(cameras.cameras) +
                           " cameras; vistrel moves the first, at line " + std::to_string(cameras.firstLine) + ".",
                       "Camera", MessageKind::OkInformation);
  }
  state.frameCounter = 0;
  window.SetTitle("Vistrel - " + FileTitle(path));
  window.Repaint();
}

}  // namespace vistrel::ui
