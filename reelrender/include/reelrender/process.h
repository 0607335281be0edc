#pragma once

// Starting another program (GNU parallel, reeljoin) and waiting for it, with
// the user's interruption passed on to it.

#include <functional>
#include <string>
#include <vector>

namespace reelrender {

struct ProgramRun {
  // The program, found on PATH unless it names a path, and its arguments.
  std::vector<std::string> argv;
  // The folder it starts in; empty: this process's.
  std::string folder;
  // Where its standard output and standard error go; empty: this process's.
  std::string outputFile;
  // Called about five times a second while the program runs (for progress);
  // may be empty.
  std::function<void()> while_running;
};

struct ProgramResult {
  // False when the program could not be started; `problem` says why.
  bool started = false;
  std::string problem;
  // Its exit status, or 128 + the signal that ended it.
  int status = 0;
  // The process id it ran as.
  int pid = 0;
  // Whether SIGINT, SIGTERM or SIGHUP reached this process while it ran.
  bool interrupted = false;
};

// Starts `run` and waits for it to end. While it runs, SIGINT, SIGTERM and
// SIGHUP sent to this process, each unless it was ignored when this process
// started, are passed on to the program as SIGINT (which GNU parallel answers
// by stopping its jobs and ending) and make the result interrupted; this
// process itself carries on to tidy up. The program inherits the environment.
ProgramResult RunProgram(const ProgramRun& run);

}  // namespace reelrender
