#include "signal_cover.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace suite::signal_cover {

namespace {

// The handler may only touch what is prepared here beforehand: the name in
// a static buffer and the previous actions.
constexpr std::array<int, 3> kCoveredSignals{SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kNameCapacity = PATH_MAX;

char gName[kNameCapacity];
volatile std::sig_atomic_t gNamed = 0;
bool gHeld = false;
std::array<struct sigaction, kCoveredSignals.size()> gPrevious;
std::array<bool, kCoveredSignals.size()> gInstalled{};

// Removes the covered file, gives the signal back its previous action and
// raises it again: blocked while this handler runs, it takes that action
// (for the default, the end of the process) as soon as it returns.
extern "C" void RemoveCoveredOnSignal(int signal) {
  const int savedErrno = errno;
  if (gNamed != 0) {
    ::unlink(gName);
    gNamed = 0;
  }
  for (std::size_t i = 0; i < kCoveredSignals.size(); ++i) {
    if (kCoveredSignals[i] == signal && gInstalled[i]) ::sigaction(signal, &gPrevious[i], nullptr);
  }
  ::raise(signal);
  errno = savedErrno;
}

}  // namespace

SignalsBlocked::SignalsBlocked() {
  sigset_t covered;
  sigemptyset(&covered);
  for (int signal : kCoveredSignals) sigaddset(&covered, signal);
  ::pthread_sigmask(SIG_BLOCK, &covered, &previous_);
}

SignalsBlocked::~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool Take() {
  if (gHeld) return false;
  struct sigaction action {};
  action.sa_handler = RemoveCoveredOnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kCoveredSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < kCoveredSignals.size(); ++i) {
    gInstalled[i] = false;
    if (::sigaction(kCoveredSignals[i], nullptr, &gPrevious[i]) != 0) continue;
    if (gPrevious[i].sa_handler == SIG_IGN) continue;  // nohup and the like
    gInstalled[i] = ::sigaction(kCoveredSignals[i], &action, nullptr) == 0;
  }
  gHeld = true;
  gNamed = 0;
  return true;
}

void Release() {
  for (std::size_t i = 0; i < kCoveredSignals.size(); ++i) {
    if (gInstalled[i]) ::sigaction(kCoveredSignals[i], &gPrevious[i], nullptr);
    gInstalled[i] = false;
  }
  gNamed = 0;
  gHeld = false;
}

bool Cover(const std::string& name) {
  gNamed = 0;
  if (name.size() >= kNameCapacity) return false;
  std::memcpy(gName, name.c_str(), name.size() + 1);
  gNamed = 1;
  return true;
}

void Uncover() { gNamed = 0; }

}  // namespace suite::signal_cover
