// How a message names one of the suite's programs so that the command it
// suggests works when pasted into a shell as printed.
#pragma once

#include <string>

namespace suite::app {

// `program` (a bare name such as "reeljoin") as the first word of a shell
// command: the bare name when a directory of $PATH holds an executable of
// that name (so messages stay short where the suite is installed), else the
// absolute path of the executable `program` in the running program's own
// folder (found from /proc/self/exe, as the build and the install put the
// programs side by side), quoted by ShellWord; else the bare name, which is
// the best guess left. Empty entries of $PATH and an unset $PATH find nothing.
std::string ProgramCommand(const std::string& program);

// `program` as a window starts it: the absolute path of the executable
// `program` in the running program's own folder when there is one (the suite
// run from its build or install folder uses its own programs, as reelrender
// uses the reeljoin beside it), else the bare name, for the process start to
// look up on $PATH.
std::string ProgramPath(const std::string& program);

// `word` as one shell word: unchanged when it holds only characters the
// shell takes literally (letters, digits and "%+,-./:=@_"), else in single
// quotes with each ' written as '\''. The empty word is ''.
std::string ShellWord(const std::string& word);

// `word` in single quotes with each ' written as '\'', whatever it holds.
std::string ShellQuoted(const std::string& word);

}  // namespace suite::app
