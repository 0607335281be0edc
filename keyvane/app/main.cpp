// keyvane: the keyframe animator. Without arguments it opens its window; with
// arguments it runs the same commands on the command line, without a display
// (console.h). The program links no Qt: the window is a module it loads only
// when it is asked for (suite/app/window_loader.h).

#include <iostream>
#include <span>

#include "console.h"
#include "suite/app/window_loader.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    // argv lives as long as the process and is read in place: no copy of a
    // long command line (30,000 keys are 120,000 words).
    return keyvane::ui::RunConsole(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)),
                                   std::cout, std::cerr);
  }
  return suite::app::RunWindowModule("keyvane", argc, argv, std::cerr);
}
