// Starting the window from a program that links no Qt.
//
// The console mode of vistrel needs neither a display nor the toolkit, so the
// program itself is plain C++: the window lives in a module of its own
// (vistrel_window.so, in the lib/ folder beside the program's bin/ folder),
// loaded only when the program runs without arguments. A console run then
// starts in a fraction of the memory and time, and works on a machine that
// has no Qt libraries at all.
#pragma once

#include <iosfwd>

namespace vistrel::ui {

// Loads the window module found relative to the running program and runs its
// window with argc and argv; returns the window's exit status. When the module
// cannot be found, loaded or has no entry point, writes one line saying so to
// `err` and returns 1; nothing else happens.
int RunWindowModule(int argc, char** argv, std::ostream& err);

}  // namespace vistrel::ui
