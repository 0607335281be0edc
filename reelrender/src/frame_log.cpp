#include "reelrender/frame_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace reelrender {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHeadingSize = sizeof kLogHeading - 1;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `path` still names the file open as `fd`: a name the user has
// since given to another file is left alone.
bool StillNamed(int fd, const fs::path& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(opened, named);
}

// Opens `path` with `flags` when it is a log of reelrender's: a regular file
// (not a link to one) that starts with the heading. Answers -1 for anything
// else. The file is looked at before it is opened, so a device or a pipe of
// the user's is never opened.
int OpenOwnLog(const fs::path& path, int flags) {
  struct stat seen {};
  if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) return -1;
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  char head[kHeadingSize];
  const bool own = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && SameFile(seen, opened) &&
                   ::pread(fd, head, kHeadingSize, 0) == static_cast<ssize_t>(kHeadingSize) &&
                   std::memcmp(head, kLogHeading, kHeadingSize) == 0;
  if (own) return fd;
  ::close(fd);
  return -1;
}

void RemoveOwnLog(const fs::path& path) {
  const int fd = OpenOwnLog(path, O_RDONLY);
  if (fd < 0) return;
  if (StillNamed(fd, path)) ::unlink(path.c_str());
  ::close(fd);
}

struct Opened {
  int fd = -1;
  bool taken = false;  // a file of the user's holds the name
  int error = 0;       // else, when fd is -1: why it could not be opened
};

// A new file at `path`, or reelrender's own log there emptied.
Opened OpenForLog(const fs::path& path) {
  Opened opened;
  opened.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (opened.fd >= 0) return opened;
  if (errno != EEXIST) {
    opened.error = errno;
    return opened;
  }
  opened.fd = OpenOwnLog(path, O_RDWR);
  if (opened.fd < 0) {
    opened.taken = true;
  } else if (::ftruncate(opened.fd, 0) != 0) {
    opened.error = errno;
    ::close(opened.fd);
    opened.fd = -1;
  }
  return opened;
}

// Writes all of `text`; answers 0, or the errno of the write that failed.
int WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

std::string NotWritten(const std::string& shown, int error) {
  return "(its log could not be written to " + shown + ": " + std::strerror(error) + ")";
}

}  // namespace

LogWritten WriteFrameLog(const Frame& frame, const std::string& messages) {
  const std::string frame_number = frame.clockFrame ? ", frame " + std::to_string(*frame.clockFrame) : "";
  const std::string text = kLogHeading + frame.sceneName + frame_number + "\n" + messages;
  const struct {
    const fs::path& path;
    const std::string& shown;
    const fs::path& other;
  } names[] = {{frame.logPath, frame.shownLog, frame.spareLogPath},
               {frame.spareLogPath, frame.shownSpareLog, frame.logPath}};
  for (const auto& name : names) {
    const Opened opened = OpenForLog(name.path);
    if (opened.taken) continue;
    if (opened.fd < 0) {
      RemoveFrameLogs(frame);
      return {false, NotWritten(name.shown, opened.error)};
    }
    int error = WriteAll(opened.fd, text);
    if (error != 0 && StillNamed(opened.fd, name.path)) ::unlink(name.path.c_str());
    if (::close(opened.fd) != 0 && error == 0) {
      error = errno;
      RemoveOwnLog(name.path);
    }
    if (error != 0) {
      RemoveOwnLog(name.other);
      return {false, NotWritten(name.shown, error)};
    }
    // A log of an earlier failure under the other name is not this one.
    RemoveOwnLog(name.other);
    return {true, name.shown};
  }
  return {false,
          "(its log could not be written: " + frame.shownLog + " and " + frame.shownSpareLog + " are files of yours)"};
}

void RemoveFrameLogs(const Frame& frame) {
  RemoveOwnLog(frame.logPath);
  RemoveOwnLog(frame.spareLogPath);
}

}  // namespace reelrender
