#include "suite/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "signal_cover.h"
#include "suite/paths.h"
#include "suite/umask.h"

namespace suite {

namespace {

// As many links as the kernel follows before it answers ELOOP.
constexpr int kMaxLinks = 40;

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A file system that cannot sync folders says EINVAL; the rename is then
  // as durable as it can be made.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  return ::close(fd) == 0 && synced;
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

std::string TempBesideTarget(const std::string& target) { return target + ".XXXXXX"; }

FileReplacement::FileReplacement(std::string path, TempTemplate tempTemplate)
    : path_(std::move(path)), tempTemplate_(tempTemplate) {}

FileReplacement::~FileReplacement() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (temp_.empty()) return;
  const signal_cover::SignalsBlocked blocked;
  ::unlink(temp_.c_str());
  if (covered_) signal_cover::Release();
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

  std::string name = tempTemplate_(target_);
  int fd = -1;
  {
    const signal_cover::SignalsBlocked blocked;
    if (name.size() >= PATH_MAX) {
      errno = ENAMETOOLONG;
      return false;
    }
    fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    temp_ = name;
    covered_ = signal_cover::Take();
    if (covered_) signal_cover::Cover(temp_);
  }
  // The new file takes the old one's owner, group and permissions. Who may
  // not give an owner or group keeps their own; a file system that keeps no
  // permissions (FAT) refuses the mode, and the file is written all the same.
  if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    }
  }
  // mkstemp's 0600 would otherwise make the new file private.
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
    const signal_cover::SignalsBlocked blocked;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    temp_.clear();
    if (covered_) signal_cover::Release();
    covered_ = false;
  }
  return SyncFolder(FolderOf(target_));
}

}  // namespace suite
