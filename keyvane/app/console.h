#pragma once

// keyvane with arguments: the window's Open, Add and Save As on the command
// line, with no window and no display.
//
//   keyvane [--key NAME FRAME VALUE]... [--change-key NAME FRAME VALUE]...
//           [--move-key NAME FRAME NEWFRAME]... [--delete-key NAME FRAME]...
//           [--motion NAME MODE]... [--fps RATE] [--seconds S] [--frames N]
//           [--series OUT.pov] [--project OUT.kvd] [--list] INPUT
//   keyvane --help
//   keyvane --version
//
// Every message box the window would show is printed on `err` as
// "TITLE: TEXT" (a title that ends in ':' takes no second one). The messages
// of a project load that passes over damaged records and succeeds are
// warnings: the job goes on; a notice of frames left from an earlier series
// is printed as it stands and changes nothing.
//
// The words are read by the suite's rules (suite/app/option_table.h), from
// one option table that also makes --help and the manual page: "-h" or
// "--help" among the options wins over every other word: the usage goes to
// `out`. Otherwise "--version" among them prints "keyvane VERSION" on `out`.
// --key, --change-key, --move-key, --delete-key and --motion repeat (the
// four key options apply in the order given, among each other); any other
// option given twice, a second INPUT or an unknown option is a usage error,
// which prints "keyvane: WHAT IS WRONG", a blank line and the usage on `err`.
// Returns the exit status: 0 when the whole job was done, 1 when an
// operation reported a failure or a check refused (the run stops there) or
// what it printed did not reach `out`, 2 for a usage error.

#include <iosfwd>
#include <span>

namespace keyvane::ui {

inline constexpr int kExitDone = 0;     // the whole job was done, or --help or --version
inline constexpr int kExitRefused = 1;  // an operation reported failure, a check refused, or output was lost
inline constexpr int kExitUsage = 2;    // the arguments do not make a job; the usage is printed

// `arguments` are the command line's words after the program name, as main
// receives them.
int RunConsole(std::span<const char* const> arguments, std::ostream& out, std::ostream& err);

// Reads `arguments` as RunConsole does and stops before the job: prints what
// a command line that makes no job prints (--help, --version, a usage error)
// and returns its status; returns kExitDone, printing nothing, for a job.
// Opens and writes no file.
int CheckArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err);

}  // namespace keyvane::ui
