#include "camera_app.h"

#include <QApplication>

#include "camera_dialog.h"
#include "qt_prompts.h"

namespace vistrel::ui {

// The toolkit's styles draw controls in relief already; there is no separate
// three-dimensional look to ask for.
int CameraApp::Run(int& argc, char** argv) {
  QApplication application(argc, argv);
  QtPrompts prompts;
  CameraDialog dialog(prompts);
  prompts.SetParent(&dialog);
  dialog.exec();
  return 0;
}

}  // namespace vistrel::ui
