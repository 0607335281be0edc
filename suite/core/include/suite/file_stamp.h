// What a file's status says of its contents: enough to know, without
// reading it again, that a file read a moment ago still holds what was read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace suite {

// A file's device, inode, size and modification and change times, as its
// status gave them.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedSeconds = 0;
  std::int64_t changedNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp a file's status (from stat or fstat) gives.
FileStamp StampOfStatus(const struct stat& info);
// The stamp of the file open as `fd`, or none when its status cannot be read.
std::optional<FileStamp> StampOfOpenFile(int fd);
// The stamp of the file `path` names (links followed), or none.
std::optional<FileStamp> StampOfPath(const std::string& path);

// The seconds by which a file's change time must precede a reading for the
// stamp to vouch for that reading (SettledStamp): well past the coarse
// clock the kernel stamps file changes with.
constexpr std::int64_t kSettledSeconds = 2;

// `stamp`, taken of a file opened for reading, when its change time lies in
// a second at least kSettledSeconds before the current one by the system's
// clock; none otherwise.
// Every write, truncation, rename onto it or change of its status after
// such a stamp gives the file a change time of about now, later than the
// stamp's: while the file's stamp stays equal to it, the file holds the
// bytes a reading after the stamp got. (A change through a shared writable
// mapping of a page already dirty before it, or a clock set back by more
// than the margin, escapes this; a reader that must see those reads again.)
std::optional<FileStamp> SettledStamp(const FileStamp& stamp);

}  // namespace suite
