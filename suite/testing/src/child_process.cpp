/*
 * Runs test steps in processes of their own and turns how each one ended into a single number.
 * Forked bodies, shell commands and a program stopped by a signal all pass their wait status
 * through the same conversion. The calls that limit file size or drop root change the calling
 * process for good, so they belong inside a forked body, not in the test itself.
 */
#include "suite/testing/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace suite::test_process {

namespace {

// A death by signal becomes 128 plus its number, as a shell reports it: SIGTERM (15) gives 143.
int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

}  // namespace

pid_t StartInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stdio buffers copied from the parent, which would otherwise
  // run or be flushed twice.
  if (child == 0) ::_exit(body());
  return child;
}

int WaitForChild(pid_t child) {
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return StatusOf(status);
}

int RunInChild(const std::function<int()>& body) { return WaitForChild(StartInChild(body)); }

void LimitFileSize(unsigned long bytes) {
  // By default SIGXFSZ kills the process at the limit; ignored, it lets the write fail with EFBIG,
  // as a failing disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool DropRootRights() {
  constexpr gid_t kNobodyGroup = 65534;
  constexpr uid_t kNobody = 65534;
  if (::geteuid() != 0) return true;
  // The user id goes last: without root, the groups could no longer be changed.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobodyGroup) == 0 && ::setuid(kNobody) == 0;
}

bool OnPath(const std::string& tool) { return RunCommand("command -v '" + tool + "' > /dev/null").status == 0; }

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    result.output.append(buffer.data(), read);
  }
  const int status = ::pclose(pipe);
  result.status = status < 0 ? -1 : StatusOf(status);
  return result;
}

int StopWhenFileAppears(const std::vector<std::string>& words, const std::string& watched, int signal, int seconds) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // An ignored signal stays ignored across exec, so the defaults are restored for the program to
    // react to `signal`.
    for (int covered : {SIGINT, SIGTERM, SIGHUP}) std::signal(covered, SIG_DFL);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  struct stat info {};
  bool came = false;
  while (!(came = ::stat(watched.c_str(), &info) == 0) && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // The child is already reaped here, so its process id must not be signalled or waited for
    // again.
    if (::waitpid(child, &status, WNOHANG) == child) return -2;  // ended before
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(child, came ? signal : SIGKILL);
  const int status = WaitForChild(child);
  return came ? status : -2;
}

}  // namespace suite::test_process
