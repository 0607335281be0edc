#pragma once

// Console mode: one camera move written without a window or a display.
//
//   vistrel --stop-location V --stop-look-at V [--stop-angle V]
//           (--frames N | --fps F --seconds S) --series PREFIX
//           [--acceleration A] [--orbit] [--loop] INPUT
//
// The same core operations the window calls, in the window's order: INPUT is
// loaded, the stop texts are checked as leaving their fields checks them,
// the frame count, the acceleration and the Rotate and Loop boxes go into
// their fields, and the series is written. Every message box is printed on
// `err` as "TITLE: TEXT", a notice (an information box: which of several
// cameras is moved, frames of an earlier series after the new ones) as it
// stands; none asks a question. A run that writes its series prints nothing
// else.
//
// The words are read by the suite's rules (suite/app/option_table.h), from
// one option table that also makes --help and the manual page: "-h" or
// "--help" among the options wins over every other word: the usage goes to
// `out`. Otherwise "--version" among them prints "vistrel VERSION" on `out`.
// An option given twice, a second INPUT or an unknown option is a usage
// error, which prints "vistrel: WHAT IS WRONG", a blank line and the usage on
// `err`.

#include <iosfwd>
#include <span>
#include <string>

namespace vistrel::ui {

inline constexpr int kExitDone = 0;     // the job was done: the series written, or --help or --version
inline constexpr int kExitRefused = 1;  // an operation reported failure, a check refused, or output was lost
inline constexpr int kExitUsage = 2;    // the arguments do not make a job; the usage is printed

// `arguments` are the command line's words after the program name, as main
// receives them; they must stay valid until RunConsole returns. Returns the
// exit status; a job whose output does not reach `out` has failed.
int RunConsole(std::span<const char* const> arguments, std::ostream& out, std::ostream& err);

// Reads `arguments` as RunConsole does and stops before the job: prints what
// a command line that makes no job prints (--help, --version, a usage error)
// and returns its status; returns kExitDone, printing nothing, for a job.
// Opens and writes no file.
int CheckArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err);

// The usage lines and what each option means.
std::string ConsoleUsage();

}  // namespace vistrel::ui
