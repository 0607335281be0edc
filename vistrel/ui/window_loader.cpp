#include "window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

namespace vistrel::ui {
namespace {

// The window module's name and the one function it exports (window_module.cpp).
constexpr const char* kModuleName = "vistrel_window.so";
constexpr const char* kEntryPoint = "vistrel_window_main";

using WindowMain = int (*)(int, char**);

// <folder of the running program>/../lib/<module>, from /proc/self/exe so a
// program started through a link or from PATH finds its own module.
std::string ModulePath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (program.parent_path().parent_path() / "lib" / kModuleName).string();
}

}  // namespace

int RunWindowModule(int argc, char** argv, std::ostream& err) {
  const std::string path = ModulePath();
  if (path.empty()) {
    err << "vistrel: cannot find the window module: /proc/self/exe is not readable\n";
    return 1;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    err << "vistrel: cannot load the window: " << dlerror() << "\n";
    return 1;
  }
  auto entry = reinterpret_cast<WindowMain>(dlsym(module, kEntryPoint));
  if (entry == nullptr) {
    err << "vistrel: " << path << " has no " << kEntryPoint << "\n";
    dlclose(module);
    return 1;
  }
  // The module stays loaded to the end of the process: the toolkit keeps
  // handlers that run at exit.
  return entry(argc, argv);
}

}  // namespace vistrel::ui
