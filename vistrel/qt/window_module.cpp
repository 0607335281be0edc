// The window module: the Qt half of the program vistrel, loaded by the
// program only to open its window (suite/app/window_loader.h).

#include "camera_app.h"

extern "C" __attribute__((visibility("default"))) int vistrel_window_main(int argc, char** argv) {
  vistrel::ui::CameraApp app;
  return app.Run(argc, argv);
}
