#include "suite/frame_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "signal_cover.h"
#include "suite/file_replace.h"
#include "suite/files.h"
#include "suite/paths.h"
#include "suite/umask.h"

namespace suite {

namespace {

// The hidden temporary name of `target` in its folder, as a mkstemp
// template.
std::string HiddenTemplate(const std::string& target) {
  const std::string folder = FolderOf(target);
  return folder + "." + target.substr(folder.size()) + ".XXXXXX";
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

SeriesFrames::SeriesFrames() : newMode_(NewFileMode()) {
  const signal_cover::SignalsBlocked blocked;
  covered_ = signal_cover::Take();
}

SeriesFrames::~SeriesFrames() {
  if (fd_ >= 0) ::close(fd_);
  const signal_cover::SignalsBlocked blocked;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  if (covered_) signal_cover::Release();
}

bool SeriesFrames::Open(const std::string& name) {
  inPlace_.reset();
  struct stat existing {};
  exists_ = ::lstat(name.c_str(), &existing) == 0;
  target_ = name;
  if (exists_ && S_ISLNK(existing.st_mode)) {
    target_ = ReplacedFile(name);
    if (target_.empty()) return false;  // a loop of links
    exists_ = ::stat(target_.c_str(), &existing) == 0;
  }
  if (exists_ && !S_ISREG(existing.st_mode)) {
    // A device takes the bytes in place; a folder, FIFO or socket does not
    // open, as it never did.
    inPlace_ = std::make_unique<OutputFile>(target_);
    return inPlace_->IsOpen();
  }
  if (exists_ && ::access(target_.c_str(), W_OK) != 0) return false;
  std::string temp = HiddenTemplate(target_);
  if (temp.size() >= PATH_MAX) return false;
  {
    const signal_cover::SignalsBlocked blocked;
    fd_ = ::mkstemp(temp.data());
    if (fd_ < 0) return false;
    temp_ = temp;
    if (covered_) signal_cover::Cover(temp_);
  }
  // mkstemp's 0600 would make the frame private; it gets the mode open()
  // would have left it.
  [[maybe_unused]] const int modeSet = ::fchmod(fd_, exists_ ? (existing.st_mode & 07777) : newMode_);
  return true;
}

bool SeriesFrames::Write(std::string_view bytes) {
  if (inPlace_) {
    const bool written = inPlace_->Write(bytes) && inPlace_->Close();
    if (!written) inPlace_->Discard();
    inPlace_.reset();
    return written;
  }
  if (fd_ < 0) return false;
  const bool written = WriteAll(fd_, bytes);
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  const signal_cover::SignalsBlocked blocked;
  const bool renamed = written && closed && std::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!renamed) {
    ::unlink(temp_.c_str());
    // What stood at the name belongs to an earlier series, which a join
    // from the first frame would otherwise take along.
    if (exists_) ::unlink(target_.c_str());
  }
  temp_.clear();
  if (covered_) signal_cover::Uncover();
  return renamed;
}

}  // namespace suite
