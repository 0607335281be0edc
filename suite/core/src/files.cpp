#include "suite/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace suite {

namespace {

// Takes O_NONBLOCK off again once open() has returned without waiting, so
// that reads and writes wait as usual.
bool ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

InputFile::InputFile(const std::string& path) {
  // O_NONBLOCK: a FIFO without a writer would otherwise hold open() forever;
  // it is refused below like every other file that is not regular.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat info {};
  if (fd_ < 0) {
    // A socket does not open at all (ENXIO); it still is no missing file.
    const bool exists = ::stat(path.c_str(), &info) == 0;
    result_ = exists && !S_ISREG(info.st_mode) ? Opened::kNotAFile : Opened::kMissing;
    return;
  }
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || !ClearNonBlocking(fd_)) {
    ::close(fd_);
    fd_ = -1;
    result_ = Opened::kNotAFile;
    return;
  }
  result_ = Opened::kOpened;
  remaining_ = static_cast<std::uint64_t>(info.st_size);
  stamp_ = StampOfStatus(info);
}

InputFile::~InputFile() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::FILE* InputFile::Stream() {
  if (stream_ == nullptr && fd_ >= 0) stream_ = ::fdopen(fd_, "rb");
  return stream_;
}

bool InputFile::ReadAtLeast(char* into, std::size_t wanted, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < wanted) {
    const ssize_t read = ::read(fd_, into + got, size - got);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return false;
    got += static_cast<std::size_t>(read);
  }
  return true;
}

std::optional<std::size_t> InputFile::ReadUpTo(std::span<std::uint8_t> into) {
  char* const start = reinterpret_cast<char*>(into.data());
  std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), remaining_));
  const std::size_t buffered = std::min(size, bufferEnd_ - bufferStart_);
  if (buffered > 0) std::memcpy(start, buffer_.get() + bufferStart_, buffered);
  bufferStart_ += buffered;
  remaining_ -= buffered;
  std::size_t done = buffered;
  size -= buffered;
  if (size == 0) return done;
  if (size >= kBufferSize || size == remaining_) {
    // A large read, or one that takes the rest of the file (a whole file
    // read at once), goes straight to its place.
    while (size > 0) {
      const ssize_t count = ::read(fd_, start + done, size);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return std::nullopt;
      if (count == 0) break;  // the file was cut short since it was opened
      done += static_cast<std::size_t>(count);
      size -= static_cast<std::size_t>(count);
      remaining_ -= static_cast<std::uint64_t>(count);
    }
    return done;
  }
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  const std::size_t fill = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, remaining_));
  std::size_t got = 0;
  while (got < size) {
    const ssize_t count = ::read(fd_, buffer_.get() + got, fill - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  const std::size_t taken = std::min(size, got);
  std::memcpy(start + done, buffer_.get(), taken);
  bufferStart_ = taken;
  bufferEnd_ = got;
  remaining_ -= taken;
  return done + taken;
}

bool InputFile::ReadExact(char* into, std::size_t size) {
  if (fd_ < 0 || size > remaining_) return false;
  const std::optional<std::size_t> got = ReadUpTo({reinterpret_cast<std::uint8_t*>(into), size});
  return got && *got == size;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::optional<FileStamp> stamp;
  return ReadWholeFile(path, stamp);
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::optional<FileStamp>& stamp) {
  InputFile in(path);
  stamp = in.Stamp();
  if (!in.IsOpen()) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(in.Remaining()), '\0');
  if (!in.ReadExact(bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

OutputFile::OutputFile(const std::string& path) : path_(path) {
  // O_NONBLOCK: a FIFO without a reader then fails at once (ENXIO) instead
  // of holding open() until one comes; one with a reader is refused below.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd_ < 0) return;
  struct stat info {};
  const bool known = ::fstat(fd_, &info) == 0;
  if (!known || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || !ClearNonBlocking(fd_)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  regular_ = S_ISREG(info.st_mode);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

KernelCopy::KernelCopy(std::string_view text) : text_(text) {
  fd_ = ::memfd_create("suite-kernel-copy", MFD_CLOEXEC);
  if (fd_ < 0) return;
  for (std::string_view rest = text; !rest.empty();) {
    const ssize_t put = ::write(fd_, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {  // no room: the text is written from memory
      ::close(fd_);
      fd_ = -1;
      return;
    }
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
}

KernelCopy::~KernelCopy() {
  if (fd_ >= 0) ::close(fd_);
}

bool KernelCopy::Holds(std::string_view piece) const {
  const auto at = reinterpret_cast<std::uintptr_t>(piece.data());
  const auto begin = reinterpret_cast<std::uintptr_t>(text_.data());
  return at >= begin && at - begin <= text_.size() && piece.size() <= text_.size() - (at - begin);
}

bool OutputFile::Send(const KernelCopy& from, std::string_view piece) {
  auto offset = static_cast<off_t>(piece.data() - from.text_.data());
  while (!piece.empty() && !failed_) {
    const ssize_t put = ::sendfile(fd_, from.fd_, &offset, piece.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      return Write(piece);  // an output that takes no sendfile: from memory
    }
    if (put <= 0) {
      failed_ = true;
      break;
    }
    piece.remove_prefix(static_cast<std::size_t>(put));
  }
  return !failed_;
}

bool OutputFile::Write(std::span<const std::string_view> pieces, const KernelCopy* from) {
  if (from == nullptr || !from->IsOpen()) return WritePieces(pieces);
  constexpr std::size_t kMinSent = 64 * 1024;  // below it a piece is written with its neighbours
  std::size_t begin = 0;                       // the first piece not written yet
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].size() < kMinSent || !from->Holds(pieces[i])) continue;
    if (!WritePieces(pieces.subspan(begin, i - begin)) || !Send(*from, pieces[i])) return false;
    begin = i + 1;
  }
  return WritePieces(pieces.subspan(begin));
}

bool OutputFile::WritePieces(std::span<const std::string_view> pieces) {
  if (fd_ < 0) return false;
  constexpr std::size_t kMaxPieces = 1024;  // IOV_MAX on Linux
  std::size_t next = 0;                     // the first piece not written whole
  std::size_t done = 0;                     // the bytes of it written already
  while (next < pieces.size() && !failed_) {
    iovec vectors[kMaxPieces];
    std::size_t count = 0;
    for (std::size_t i = next; i < pieces.size() && count < kMaxPieces; ++i) {
      const std::string_view piece = i == next ? pieces[i].substr(done) : pieces[i];
      if (piece.empty()) continue;
      vectors[count++] = {const_cast<char*>(piece.data()), piece.size()};
    }
    if (count == 0) break;
    const ssize_t put = ::writev(fd_, vectors, static_cast<int>(count));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      break;
    }
    // Past the pieces written whole, into the one written in part.
    for (std::size_t left = static_cast<std::size_t>(put); next < pieces.size();) {
      const std::size_t rest = pieces[next].size() - done;
      if (left < rest) {
        done += left;
        break;
      }
      left -= rest;
      ++next;
      done = 0;
    }
  }
  return !failed_;
}

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  while (!bytes.empty() && !failed_) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return !failed_;
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed && !failed_;
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (regular_) ::unlink(path_.c_str());
  regular_ = false;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  OutputFile out(path);
  if (!out.IsOpen()) return false;
  if (out.Write(bytes) && out.Close()) return true;
  out.Discard();
  return false;
}

}  // namespace suite
