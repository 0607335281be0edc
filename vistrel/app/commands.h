#pragma once

// The main window's commands on the camera state, without a window: what
// Open does once the user has chosen a file, and where the series of an
// opened scene is written. The window and the console mode both run them,
// on a CameraWindow each.

#include <string>

#include <vistrel/state.h>
#include <vistrel/window.h>

namespace vistrel::ui {

// Returns the file name without its folder.
std::string FileTitle(const std::string& path);

// Returns the folder a series prefix without a folder is written to after
// the scene at `path` was opened: the scene's own folder, so the series
// lands beside it; empty (the current folder) for a name without a folder.
std::string SceneFolder(const std::string& path);

// Open with the chosen path: loads the scene (LoadScene, with its messages),
// says which camera is moved when the scene holds more than one ("This
// scene has %d cameras; vistrel moves the first, at line %d.", title
// "Camera", information icon), sets the frame counter to 0 and the title to "Vistrel - " + the file name
// without its folder, and has the window repainted. A file that cannot be
// read leaves the state reset, as LoadScene does, with that title all the
// same.
void OpenScene(CameraState& state, CameraWindow& window, const std::string& path);

}  // namespace vistrel::ui
