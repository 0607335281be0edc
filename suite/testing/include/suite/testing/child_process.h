// Running pieces of a test in a child process, and programs through the
// shell: for what must not touch the test process itself (a lowered
// file-size limit, another user's rights, a signal) and for the built
// programs and peers. Shared by the tests of every program.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace suite::test_process {

// Starts `body` in a forked child, which ends with the status `body`
// answers. Returns the child's process id, or -1 when no child was started.
pid_t StartInChild(const std::function<int()>& body);

// Waits for `child` to end. Returns its exit status, 128 + the signal that
// ended it, or -1 when it cannot be waited for.
int WaitForChild(pid_t child);

// StartInChild and WaitForChild in one.
int RunInChild(const std::function<int()>& body);

// In a child: limits every file this process writes to `bytes` bytes; a
// write beyond the limit fails (EFBIG) instead of raising SIGXFSZ.
void LimitFileSize(unsigned long bytes);

// In a child of a root process: become an unprivileged user, so file modes
// count. False when that is not possible.
bool DropRootRights();

// Whether the shell finds the program `tool`.
bool OnPath(const std::string& tool);

// What a shell command did: its exit status (128 + the signal that ended
// it, -1 when it could not be run) and what it wrote on standard output and
// standard error, in the order written.
struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs `command` with /bin/sh and waits for it to end.
CommandResult RunCommand(const std::string& command);

// Starts the program `words[0]` with `words` (no shell, standard output and
// error to /dev/null, DISPLAY unset, the signals at their defaults), waits
// until the file `watched` exists (at most `seconds`), sends it `signal` and
// waits for it to end. Returns its status as WaitForChild does, or -2 when
// `watched` never came (the program is then killed).
int StopWhenFileAppears(const std::vector<std::string>& words, const std::string& watched, int signal,
                        int seconds = 60);

}  // namespace suite::test_process
