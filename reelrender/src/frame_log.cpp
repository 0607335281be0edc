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

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `path` still names the file open as `fd`: a name the user has
// since given to another file is left alone.
bool still_named(int fd, const fs::path& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && same_file(opened, named);
}

// Opens `path` with `flags` when it is a log of reelrender's: a regular file
// (not a link to one) that starts with the heading. Answers -1 for anything
// else. The file is looked at before it is opened, so a device or a pipe of
// the user's is never opened.
int open_own_log(const fs::path& path, int flags) {
  struct stat seen {};
  if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) return -1;
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  char head[kHeadingSize];
  const bool own = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && same_file(seen, opened) &&
                   ::pread(fd, head, kHeadingSize, 0) == static_cast<ssize_t>(kHeadingSize) &&
                   std::memcmp(head, kLogHeading, kHeadingSize) == 0;
  if (own) return fd;
  ::close(fd);
  return -1;
}

void remove_own_log(const fs::path& path) {
  const int fd = open_own_log(path, O_RDONLY);
  if (fd < 0) return;
  if (still_named(fd, path)) ::unlink(path.c_str());
  ::close(fd);
}

struct Opened {
  int fd = -1;
  bool taken = false;  // a file of the user's holds the name
  int error = 0;       // else, when fd is -1: why it could not be opened
};

// A new file at `path`, or reelrender's own log there emptied.
Opened open_for_log(const fs::path& path) {
  Opened opened;
  opened.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (opened.fd >= 0) return opened;
  if (errno != EEXIST) {
    opened.error = errno;
    return opened;
  }
  opened.fd = open_own_log(path, O_RDWR);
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
int write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

std::string not_written(const std::string& shown, int error) {
  return "(its log could not be written to " + shown + ": " + std::strerror(error) + ")";
}

}  // namespace

LogWritten write_frame_log(const Frame& frame, const std::string& messages) {
  const std::string frame_number = frame.clock_frame ? ", frame " + std::to_string(*frame.clock_frame) : "";
  const std::string text = kLogHeading + frame.scene_name + frame_number + "\n" + messages;
  const struct {
    const fs::path& path;
    const std::string& shown;
    const fs::path& other;
  } names[] = {{frame.log_path, frame.shown_log, frame.spare_log_path},
               {frame.spare_log_path, frame.shown_spare_log, frame.log_path}};
  for (const auto& name : names) {
    const Opened opened = open_for_log(name.path);
    if (opened.taken) continue;
    if (opened.fd < 0) {
      remove_frame_logs(frame);
      return {false, not_written(name.shown, opened.error)};
    }
    int error = write_all(opened.fd, text);
    if (error != 0 && still_named(opened.fd, name.path)) ::unlink(name.path.c_str());
    if (::close(opened.fd) != 0 && error == 0) {
      error = errno;
      remove_own_log(name.path);
    }
    if (error != 0) {
      remove_own_log(name.other);
      return {false, not_written(name.shown, error)};
    }
    // A log of an earlier failure under the other name is not this one.
    remove_own_log(name.other);
    return {true, name.shown};
  }
  return {false, "(its log could not be written: " + frame.shown_log + " and " + frame.shown_spare_log +
                     " are files of yours)"};
}

void remove_frame_logs(const Frame& frame) {
  remove_own_log(frame.log_path);
  remove_own_log(frame.spare_log_path);
}

}  // namespace reelrender
