/*
 * Derives a module's path from the running program's link: /opt/s/bin/keyvane gives
 * /opt/s/lib/MODULE, whether or not that file exists.
 */
#include "suite/app/module_path.h"

#include <filesystem>
#include <system_error>

namespace suite::app {

std::string ModulePath(const std::string& module) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (program.parent_path().parent_path() / "lib" / module).string();
}

}  // namespace suite::app
