// File stamps: a file's status, compared instead of its contents.
#include "suite/file_stamp.h"

#include <sys/stat.h>

#include <ctime>

namespace suite {

FileStamp StampOfStatus(const struct stat& info) {
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modifiedSeconds = info.st_mtim.tv_sec;
  stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
  // The change time is kept beside the modification time because setting the latter back by hand
  // still moves the former.
  stamp.changedSeconds = info.st_ctim.tv_sec;
  stamp.changedNanoseconds = info.st_ctim.tv_nsec;
  return stamp;
}

std::optional<FileStamp> StampOfOpenFile(int fd) {
  struct stat info {};
  // Looks at the open file itself, so a rename or replacement of its path cannot swap in another
  // file's status.
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return StampOfStatus(info);
}

std::optional<FileStamp> StampOfPath(const std::string& path) {
  struct stat info {};
  // stat() follows symbolic links, so the stamp is the target's, and a dangling link gives none.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return StampOfStatus(info);
}

std::optional<FileStamp> SettledStamp(const FileStamp& stamp) {
  struct timespec now {};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
  // A file changed moments ago could change again within the same clock tick and keep an equal
  // stamp. Whole seconds are compared: a change exactly kSettledSeconds old passes, a newer or
  // future one gives none.
  if (stamp.changedSeconds > static_cast<std::int64_t>(now.tv_sec) - kSettledSeconds) return std::nullopt;
  return stamp;
}

}  // namespace suite
