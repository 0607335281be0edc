/*
 * Forks a child to run a test body and folds its wait status into one int; the two helpers change
 * the calling process for good, so they belong inside that body.
 */
#include "child_process.h"

#include <grp.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace keyvane::testing {

int RunInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and buffered output copied from the test process.
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void LimitFileSize(unsigned long bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool DropRootRights() {
  constexpr gid_t kNobodyGroup = 65534;
  constexpr uid_t kNobody = 65534;
  if (::geteuid() != 0) return true;
  // The user goes last: after setuid the process may no longer change its groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobodyGroup) == 0 && ::setuid(kNobody) == 0;
}

}  // namespace keyvane::testing
