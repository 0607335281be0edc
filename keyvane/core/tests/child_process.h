// Running a piece of a test in a forked child, for what must not touch the
// test process itself: a lowered file-size limit, or another user's rights.
#pragma once

#include <functional>
#include <string>

namespace keyvane::testing {

// Runs `body` in a child process and answers its exit status (or 128 + the
// signal that ended it). `body` answers the status.
int RunInChild(const std::function<int()>& body);

// In a child: limits every file this process writes to `bytes` bytes; a
// write beyond the limit fails (EFBIG) instead of raising SIGXFSZ.
void LimitFileSize(unsigned long bytes);

// In a child of a root process: become an unprivileged user, so file modes
// count. False when that is not possible.
bool DropRootRights();

}  // namespace keyvane::testing
