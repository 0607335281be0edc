// vistrel: the camera animator. Without arguments it is the window; with
// arguments it does one job on the console (console.h).

#include <iostream>
#include <string>
#include <vector>

#include "camera_app.h"
#include "console.h"

int main(int argc, char** argv) {
  if (argc > 1) return vistrel::ui::RunConsole(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  vistrel::ui::CameraApp app;
  return app.Run(argc, argv);
}
