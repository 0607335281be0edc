// keyvane: the keyframe animator. Without arguments it opens its window; with
// arguments it runs the same commands on the command line, without a display
// (console.h). The program links no Qt: the window is a module it loads only
// when it is asked for (window_loader.h).

#include <iostream>
#include <string>
#include <vector>

#include "console.h"
#include "window_loader.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    return keyvane::ui::RunConsole(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                   std::cerr);
  }
  return keyvane::ui::RunWindowModule(argc, argv, std::cerr);
}
