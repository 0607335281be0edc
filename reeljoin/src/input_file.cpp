#include "reeljoin/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace reeljoin {

namespace {

// Takes O_NONBLOCK off again once open() has returned without waiting, so
// that reads wait as usual.
bool clear_non_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

InputFile::InputFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
  // writer; it is refused below like every other file that is not regular.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat info {};
  if (fd_ < 0) {
    // A socket does not open at all (ENXIO); it still is no missing file.
    const bool exists = ::stat(path.c_str(), &info) == 0;
    result_ = exists && !S_ISREG(info.st_mode) ? Open::not_a_file : Open::missing;
    return;
  }
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || !clear_non_blocking(fd_)) {
    ::close(fd_);
    fd_ = -1;
    result_ = Open::not_a_file;
    return;
  }
  result_ = Open::opened;
  remaining_ = static_cast<std::uint64_t>(info.st_size);
}

InputFile::~InputFile() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::FILE* InputFile::stream() {
  if (stream_ == nullptr && fd_ >= 0) stream_ = ::fdopen(fd_, "rb");
  return stream_;
}

std::optional<std::size_t> InputFile::read_up_to(std::span<std::uint8_t> into) {
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), remaining_));
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t count = ::read(fd_, into.data() + got, wanted - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;  // the file was cut short since it was opened
    got += static_cast<std::size_t>(count);
  }
  remaining_ -= got;
  return got;
}

}  // namespace reeljoin
