#include "file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "file_io.h"

namespace keyvane::files {

namespace {

// As many links as the kernel follows before it answers ELOOP.
constexpr int kMaxLinks = 40;

// The mode a newly created file would get: 0666 less the process's umask;
// mkstemp's 0600 would otherwise make the new file private.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A file system that cannot sync folders says EINVAL; the rename is then
  // as durable as it can be made.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  return ::close(fd) == 0 && synced;
}

// The cover of one temporary file against SIGINT, SIGTERM and SIGHUP. The
// handler may only touch what is prepared here beforehand: the name in a
// static buffer and the previous actions. Every change to them happens with
// the three signals blocked, so the handler never sees half of one.
constexpr std::array<int, 3> kCoveredSignals{SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kNameCapacity = PATH_MAX;

char gTempName[kNameCapacity];
volatile std::sig_atomic_t gCovered = 0;
std::array<struct sigaction, kCoveredSignals.size()> gPrevious;
std::array<bool, kCoveredSignals.size()> gInstalled{};

// Removes the temporary file, gives the signal back its previous action
// and raises it again: blocked while this handler runs, it takes that
// action (for the default, the end of the process) as soon as it returns.
extern "C" void RemoveTemporaryOnSignal(int signal) {
  const int savedErrno = errno;
  if (gCovered != 0) {
    ::unlink(gTempName);
    gCovered = 0;
  }
  for (std::size_t i = 0; i < kCoveredSignals.size(); ++i) {
    if (kCoveredSignals[i] == signal && gInstalled[i]) ::sigaction(signal, &gPrevious[i], nullptr);
  }
  ::raise(signal);
  errno = savedErrno;
}

// The three signals blocked for the life of the object.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t covered;
    sigemptyset(&covered);
    for (int signal : kCoveredSignals) sigaddset(&covered, signal);
    ::pthread_sigmask(SIG_BLOCK, &covered, &previous_);
  }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;
  ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// With the signals blocked: creates the temporary file from `nameTemplate`
// in the static buffer and installs the handler for every covered signal
// that is not ignored. Answers the file descriptor, or -1 with nothing made.
int MakeCoveredTemp(const std::string& nameTemplate) {
  if (nameTemplate.size() >= kNameCapacity) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(gTempName, nameTemplate.c_str(), nameTemplate.size() + 1);
  const int fd = ::mkstemp(gTempName);
  if (fd < 0) return -1;
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryOnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kCoveredSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < kCoveredSignals.size(); ++i) {
    gInstalled[i] = false;
    if (::sigaction(kCoveredSignals[i], nullptr, &gPrevious[i]) != 0) continue;
    if (gPrevious[i].sa_handler == SIG_IGN) continue;  // nohup and the like
    gInstalled[i] = ::sigaction(kCoveredSignals[i], &action, nullptr) == 0;
  }
  gCovered = 1;
  return fd;
}

// With the signals blocked: gives every covered signal its previous action.
void Uncover() {
  for (std::size_t i = 0; i < kCoveredSignals.size(); ++i) {
    if (gInstalled[i]) ::sigaction(kCoveredSignals[i], &gPrevious[i], nullptr);
    gInstalled[i] = false;
  }
  gCovered = 0;
}

}  // namespace

std::string ReplacedFile(const std::string& path) {
  std::string file = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
    const ssize_t length = ::readlink(file.c_str(), target.data(), target.size());
    if (length < 0) return file;
    target.resize(static_cast<std::size_t>(length));
    file = target.starts_with('/') ? target : FolderOf(file) + target;
  }
  return std::string();
}

FileReplacement::FileReplacement(std::string path) : path_(std::move(path)) {}

FileReplacement::~FileReplacement() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (temp_.empty()) return;
  const SignalsBlocked blocked;
  ::unlink(temp_.c_str());
  if (covered_) Uncover();
}

bool FileReplacement::Open() {
  target_ = ReplacedFile(path_);
  if (target_.empty()) return false;
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && S_ISCHR(existing.st_mode)) {
    // A device is no file to replace; it takes the bytes as they come.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) ::close(fd);
    direct_ = stream_ != nullptr;
    return direct_;
  }
  // What could not be opened for writing is not replaced either: a file the
  // user may not write, or something that is no file.
  if (exists && (!S_ISREG(existing.st_mode) || ::access(target_.c_str(), W_OK) != 0)) return false;

  std::string name = FolderOf(target_) + ".kvtemp.XXXXXX";
  int fd = -1;
  {
    const SignalsBlocked blocked;
    if (gCovered == 0) {
      fd = MakeCoveredTemp(name);
      if (fd >= 0) {
        covered_ = true;
        name = gTempName;
      }
    } else {
      fd = ::mkstemp(name.data());
    }
    if (fd >= 0) temp_ = name;
  }
  if (fd < 0) return false;
  // The new file takes the old one's owner, group and permissions. Who may
  // not give an owner or group keeps their own; a file system that keeps no
  // permissions (FAT) refuses the mode, and the file is written all the same.
  if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    }
  }
  [[maybe_unused]] const int modeSet = ::fchmod(fd, exists ? (existing.st_mode & 07777) : NewFileMode());
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    ::close(fd);
    return false;  // the destructor removes the temporary file
  }
  return true;
}

bool FileReplacement::Commit() {
  std::FILE* const stream = std::exchange(stream_, nullptr);
  if (direct_) {
    const bool flushed = std::fflush(stream) == 0;
    return std::fclose(stream) == 0 && flushed;
  }
  // The bytes reach the disk before the rename, so a crash leaves the old
  // file or the new one, never an empty one.
  const bool synced = std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
  if (std::fclose(stream) != 0 || !synced) return false;
  {
    const SignalsBlocked blocked;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    temp_.clear();
    if (covered_) Uncover();
    covered_ = false;
  }
  return SyncFolder(FolderOf(target_));
}

}  // namespace keyvane::files
