/*
 * Runs one program as a child process and waits for it to end, turning its exit into a
 * ProgramResult. The child sets up its folder and output and then calls exec; a pipe tells the
 * parent whether that worked. While the child lives, SIGINT, SIGTERM and SIGHUP reach it as SIGINT
 * through two file-wide variables, so the code serves one run at a time.
 */
#include "reelrender/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace reelrender {

namespace {

volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_interrupted = 0;

extern "C" void pass_on(int) {
  g_interrupted = 1;
  const pid_t child = g_child;
  if (child > 0) ::kill(child, SIGINT);
}

constexpr int kPassedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Installs pass_on for the signals not ignored, and puts the earlier handlers
// back when it goes.
class SignalsPassedOn {
 public:
  SignalsPassedOn() {
    for (std::size_t i = 0; i < std::size(kPassedSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = pass_on;
      sigemptyset(&action.sa_mask);
      sigaction(kPassedSignals[i], nullptr, &previous_[i]);
      // A signal ignored on entry stays ignored, here and in the child, since exec keeps ignored
      // signals ignored but resets caught ones to their default.
      if (previous_[i].sa_handler == SIG_IGN) continue;
      sigaction(kPassedSignals[i], &action, nullptr);
    }
  }
  SignalsPassedOn(const SignalsPassedOn&) = delete;
  SignalsPassedOn& operator=(const SignalsPassedOn&) = delete;
  ~SignalsPassedOn() {
    for (std::size_t i = 0; i < std::size(kPassedSignals); ++i) sigaction(kPassedSignals[i], &previous_[i], nullptr);
  }

 private:
  struct sigaction previous_[std::size(kPassedSignals)]{};
};

// In the child, between fork and exec: only async-signal-safe calls. On any
// failure the errno goes down `report` and the child ends.
[[noreturn]] void become(const ProgramRun& run, char* const* argv, int output, int report) {
  int error = 0;
  if (!run.folder.empty() && ::chdir(run.folder.c_str()) != 0) error = errno;
  // The copies dup2 makes lack close-on-exec, so they outlast exec while `output` itself closes; a
  // negative `output` leaves the inherited streams.
  if (error == 0 && output >= 0 && (::dup2(output, STDOUT_FILENO) < 0 || ::dup2(output, STDERR_FILENO) < 0)) {
    error = errno;
  }
  if (error == 0) {
    ::execvp(argv[0], argv);
    error = errno;
  }
  [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

ProgramResult RunProgram(const ProgramRun& run) {
  ProgramResult result;
  std::vector<std::string> arguments = run.argv;
  std::vector<char*> argv;
  // These pointers lead into `arguments`, which must stay unchanged until the child has called
  // exec.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int output = -1;
  if (!run.outputFile.empty()) {
    // Opened before the child changes folder, so a relative path is taken from the caller's
    // folder, not from `run.folder`.
    output = ::open(run.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0) {
      result.problem = "cannot write " + run.outputFile + ": " + std::strerror(errno);
      return result;
    }
  }
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    result.problem = std::string("cannot start ") + run.argv[0] + ": " + std::strerror(errno);
    if (output >= 0) ::close(output);
    return result;
  }

  g_interrupted = 0;
  const SignalsPassedOn signals;
  const pid_t child = ::fork();
  if (child == 0) become(run, argv.data(), output, report[1]);
  // Saved at once, as the close calls below may change errno.
  const int forkError = errno;
  ::close(report[1]);
  if (output >= 0) ::close(output);
  if (child < 0) {
    ::close(report[0]);
    result.problem = std::string("cannot start ") + run.argv[0] + ": " + std::strerror(forkError);
    return result;
  }
  g_child = child;
  if (g_interrupted) ::kill(child, SIGINT);  // arrived between fork and here

  int execError = 0;
  ssize_t got = 0;
  do {
    // A successful exec closes the child's end of the pipe, so the read gives 0 bytes; a full int
    // is the errno of a failed step.
    got = ::read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  int waitStatus = 0;
  pid_t waited = 0;
  const int flags = run.while_running ? WNOHANG : 0;
  for (;;) {
    // With WNOHANG, 0 means the child still runs, so the callback is called about every 200 ms;
    // without a callback this call blocks.
    waited = ::waitpid(child, &waitStatus, flags);
    if (waited < 0 && errno == EINTR) continue;
    if (waited != 0) break;
    run.while_running();
    ::usleep(200000);
  }
  g_child = 0;
  result.interrupted = g_interrupted != 0;
  if (got == static_cast<ssize_t>(sizeof execError)) {
    result.problem = std::string("cannot run ") + run.argv[0] + ": " + std::strerror(execError);
    return result;
  }
  result.started = true;
  result.pid = child;
  if (waited < 0) {
    result.status = 1;
  } else if (WIFEXITED(waitStatus)) {
    result.status = WEXITSTATUS(waitStatus);
  } else if (WIFSIGNALED(waitStatus)) {
    // As shells report it: a child killed by SIGKILL (9) gives 137.
    result.status = 128 + WTERMSIG(waitStatus);
  }
  return result;
}

}  // namespace reelrender
