#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace keyvane::files {

InputFile::InputFile(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  remaining_ = static_cast<std::uint64_t>(info.st_size);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool InputFile::ReadExact(char* into, std::size_t size) {
  if (size > remaining_) return false;
  while (size > 0) {
    const ssize_t got = ::read(fd_, into, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    size -= static_cast<std::size_t>(got);
    remaining_ -= static_cast<std::uint64_t>(got);
  }
  return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  InputFile in(path);
  if (!in.IsOpen()) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(in.Remaining()), '\0');
  if (!in.ReadExact(bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

OutputFile::OutputFile(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {}

bool OutputFile::IsOpen() const { return out_.is_open(); }

bool OutputFile::Write(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return !out_.fail();
}

bool OutputFile::Close() {
  out_.close();
  return !out_.fail();
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  OutputFile out(path);
  return out.IsOpen() && out.Write(bytes) && out.Close();
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// The mode a newly created file would get; mkstemp's 0600 would otherwise
// make a saved project private.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The file that a save to `path` replaces: for a link, the file it leads to,
// so that the link stays a link.
std::string ReplacedFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

}  // namespace

ReplaceResult ReplaceFile(const std::string& requested, std::string_view bytes) {
  const std::string path = ReplacedFile(requested);
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  // What could not be opened for writing is not replaced either: a file the
  // user may not write, or something that is no file.
  if (exists && (!S_ISREG(existing.st_mode) || ::access(path.c_str(), W_OK) != 0)) {
    return ReplaceResult::NotCreated;
  }
  std::string tempPath = FolderOf(path) + ".kvtemp.XXXXXX";
  const int fd = ::mkstemp(tempPath.data());
  if (fd < 0) return ReplaceResult::NotCreated;
  const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
  // The new file takes the old one's permissions. A file system that keeps
  // none (FAT) refuses, and the project is saved all the same. The bytes
  // reach the disk before the rename, so a crash leaves the old file or the
  // new one, never an empty one.
  ::fchmod(fd, mode);
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (written && closed && std::rename(tempPath.c_str(), path.c_str()) == 0) return ReplaceResult::Replaced;
  std::remove(tempPath.c_str());
  return ReplaceResult::NotWritten;
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace keyvane::files
