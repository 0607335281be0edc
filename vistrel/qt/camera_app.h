#pragma once

namespace vistrel::ui {

// The windowed program: creates the toolkit's application, runs CameraDialog
// modally without an owner window and ends when it ends, for whatever reason.
// Nothing is written on the way out.
class CameraApp {
 public:
  int Run(int& argc, char** argv);
};

}  // namespace vistrel::ui
