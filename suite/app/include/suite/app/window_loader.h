// Starting a program's window from a program that links no Qt.
//
// The console modes of the window programs need neither a display nor the
// toolkit, so each program itself is plain C++: its window lives in a module
// of its own (PROGRAM_window.so, in the lib/ folder beside the program's bin/
// folder), loaded only when the program runs without arguments. A console run
// then starts in a fraction of the memory and time, and works on a machine
// that has no Qt libraries at all.
#pragma once

#include <iosfwd>
#include <string>

namespace suite::app {

// The exit status of a program started for its window in a build without
// windows: the job asked for is one this build cannot do, as a usage error.
inline constexpr int kNoWindowsStatus = 2;

// Loads the window module of `program` ("keyvane": lib/keyvane_window.so,
// entry point keyvane_window_main) found relative to the running program and
// runs its window with argc and argv; returns the window's exit status. When
// the module cannot be found, loaded or has no entry point, writes one line
// "PROGRAM: ..." saying so to `err` and returns 1; nothing else happens.
// In a build without windows (SUITE_WINDOWS=OFF) it writes "PROGRAM: this
// PROGRAM was built without windows (SUITE_WINDOWS=OFF); it runs on the
// console only: see PROGRAM --help" and returns kNoWindowsStatus.
int RunWindowModule(const std::string& program, int argc, char** argv, std::ostream& err);

}  // namespace suite::app
