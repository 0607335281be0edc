// keyvane: the keyframe animator. Without arguments it opens its window; with
// arguments it runs the same commands on the command line, without a display
// (console.h).

#include <iostream>
#include <string>
#include <vector>

#include "anim_app.h"
#include "console.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    return keyvane::ui::RunConsole(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                   std::cerr);
  }
  keyvane::ui::AnimApp app(argc, argv);
  return app.InitInstance();
}
