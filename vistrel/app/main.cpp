// vistrel: the camera animator. Without arguments it is the window; with
// arguments it does one job on the console (console.h). The program links no
// Qt: the window is a module it loads only when it is asked for
// (suite/app/window_loader.h).

#include <iostream>
#include <span>

#include "console.h"
#include "suite/app/window_loader.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    return vistrel::ui::RunConsole(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)),
                                   std::cout, std::cerr);
  }
  return suite::app::RunWindowModule("vistrel", argc, argv, std::cerr);
}
