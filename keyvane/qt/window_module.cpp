// The window module: the Qt half of the program keyvane, loaded by the
// program only to open its window (suite/app/window_loader.h).

#include "anim_app.h"

extern "C" __attribute__((visibility("default"))) int keyvane_window_main(int argc, char** argv) {
  keyvane::ui::AnimApp app(argc, argv);
  return app.InitInstance();
}
