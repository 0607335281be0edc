#include "suite/app/window_loader.h"

#include "suite/app/module_path.h"

#include <dlfcn.h>
#include <unistd.h>

#include <ostream>
#include <string>

namespace suite::app {
namespace {

using WindowMain = int (*)(int, char**);

}  // namespace

int RunWindowModule(const std::string& program, int argc, char** argv, std::ostream& err) {
  if (!SUITE_WINDOWS) {
    err << program << ": this " << program << " was built without windows (SUITE_WINDOWS=OFF); it runs on the console"
        << " only: see " << program << " --help\n";
    return kNoWindowsStatus;
  }
  // The module's name and the one function it exports (PROGRAM/qt/window_module.cpp).
  const std::string entryPoint = program + "_window_main";
  const std::string path = ModulePath(program + "_window.so");
  if (path.empty()) {
    err << program << ": cannot find the window module: /proc/self/exe is not readable\n";
    return 1;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    err << program << ": cannot load the window: " << dlerror() << "\n";
    return 1;
  }
  auto entry = reinterpret_cast<WindowMain>(dlsym(module, entryPoint.c_str()));
  if (entry == nullptr) {
    err << program << ": " << path << " has no " << entryPoint << "\n";
    dlclose(module);
    return 1;
  }
  // The module stays loaded to the end of the process: the toolkit keeps
  // handlers that run at exit.
  return entry(argc, argv);
}

}  // namespace suite::app
