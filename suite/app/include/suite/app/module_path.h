// Where a program's loadable modules lie: the lib/ folder beside the
// program's bin/ folder, as the build and the install put them.
#pragma once

#include <string>

namespace suite::app {

// <folder of the running program>/../lib/<module>, from /proc/self/exe so
// that a program started through a link or from PATH finds its own module.
// Returns an empty string when /proc/self/exe cannot be read.
std::string ModulePath(const std::string& module);

}  // namespace suite::app
