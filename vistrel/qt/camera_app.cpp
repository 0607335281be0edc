#include "camera_app.h"

#include <QApplication>

#include "camera_dialog.h"
#include "qt_prompts.h"

namespace vistrel::ui {

// The main window with the real prompts, modal until it ends; the program's
// status is 0 however it ends.
int CameraApp::Run(int& argc, char** argv) {
  QApplication application(argc, argv);
  QtPrompts prompts;
  CameraDialog dialog(prompts);
  prompts.SetParent(&dialog);
  dialog.exec();
  return 0;
}

}  // namespace vistrel::ui
