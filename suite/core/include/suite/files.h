// Files opened, read and written with every step checked, and never waited
// on: what is no regular file (a FIFO, a socket, a folder, a device) is
// refused where a file is read, and a FIFO or socket where one is written.
// Shared by every program that reads a scene, a project or an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "suite/file_stamp.h"

namespace suite {

// A regular file opened for reading only. A FIFO, socket, device or folder
// does not open, and opening never waits for a writer. Small reads are
// served from a buffer of its own, so that reading a file field by field
// costs a system call per 64 KiB, not per field; a large read, or one that
// takes the rest of the file, goes straight to its place.
class InputFile {
 public:
  enum class Opened { kOpened, kMissing, kNotAFile };

  // Opens `path` for reading. Result() then says how it went: kOpened for a
  // regular file; kNotAFile for anything else that exists there (links
  // followed); kMissing for every other failure to open, a name that does
  // not exist or may not be read included.
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  Opened Result() const { return result_; }
  // The bytes not read yet, from the size the file had when it was opened.
  std::uint64_t Remaining() const { return remaining_; }
  // The file's stamp (file_stamp.h) as it was opened; none when not open.
  const std::optional<FileStamp>& Stamp() const { return stamp_; }

  // Reads exactly `size` bytes into `into`. Returns false (nothing promised
  // about `into`) when fewer remain, on a short read or an error.
  bool ReadExact(char* into, std::size_t size);

  // Reads min(into.size(), Remaining()) bytes into the start of `into`.
  // Returns the count read, less than asked only when the file turned out
  // shorter than at open; nothing when a read failed (what stands in `into`
  // is then unspecified). The file must be open.
  std::optional<std::size_t> ReadUpTo(std::span<std::uint8_t> into);

  // A stdio stream over the open file, for a reader that wants one; this
  // object keeps owning it and closes it. Take it before any other read:
  // from then on read only through it. Returns the same stream on every
  // call, or nullptr when none can be made or the file is not open.
  std::FILE* Stream();

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Reads at least `wanted` and at most `size` bytes into `into`, `got`
  // telling how many; false on an error or an end of the file before
  // `wanted`.
  bool ReadAtLeast(char* into, std::size_t wanted, std::size_t size, std::size_t& got);

  int fd_ = -1;
  Opened result_ = Opened::kMissing;
  std::uint64_t remaining_ = 0;
  std::optional<FileStamp> stamp_;
  std::FILE* stream_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // taken at the first small read
  std::size_t bufferStart_ = 0;     // the bytes of the buffer not handed out
  std::size_t bufferEnd_ = 0;
};

// Returns the bytes of the regular file at `path`; none when it cannot be
// opened (as InputFile) or read to its end. Throws std::bad_alloc when there
// is no room for it.
std::optional<std::string> ReadWholeFile(const std::string& path);
// The same, also setting `stamp` to the file's stamp as it was opened
// (InputFile::Stamp); `stamp` is none when the file did not open.
std::optional<std::string> ReadWholeFile(const std::string& path, std::optional<FileStamp>& stamp);

// A text copied once into an anonymous file in memory (memfd_create), that
// no other process can open: OutputFile sends spans of it with sendfile, so
// that the kernel moves those bytes without copying them through the
// process each time (on Linux about half again as fast as write() for
// spans of megabytes). The text must outlive it unchanged. IsOpen() is false
// where no such file can be made; the writes then take the bytes from the
// text. Its pages are the kernel's (shared memory), not in the process's
// resident set.
class KernelCopy {
 public:
  explicit KernelCopy(std::string_view text);
  ~KernelCopy();
  KernelCopy(const KernelCopy&) = delete;
  KernelCopy& operator=(const KernelCopy&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Whether `piece` views a part of the text.
  bool Holds(std::string_view piece) const;

 private:
  friend class OutputFile;
  std::string_view text_;
  int fd_ = -1;
};

// A file created (or emptied) for writing, with mode 0666 less the umask
// when new. A FIFO, socket or folder does not open (and opening never waits
// for a reader); a character device such as /dev/full does. Every write is
// checked.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Whether what opened is a regular file (and not a device).
  bool IsRegular() const { return regular_; }
  // Writes all of `bytes`. Returns false when not every byte was written.
  bool Write(std::string_view bytes);
  // Writes the pieces one after the other, as Write of their concatenation
  // would, in as few system calls as the system allows (writev), without
  // joining them first. With `from`, a piece of its text of 64 KiB or more
  // is sent from its copy in the kernel (sendfile) instead, or written from
  // memory where this output takes no sendfile.
  bool Write(std::span<const std::string_view> pieces, const KernelCopy* from = nullptr);
  // Closes the file. Returns true when every write so far succeeded and the
  // close did too.
  bool Close();
  // Closes the file and removes it, when it is a regular file: for a file
  // that could not be written whole. A device stays.
  void Discard();

 private:
  bool WritePieces(std::span<const std::string_view> pieces);
  bool Send(const KernelCopy& from, std::string_view piece);

  std::string path_;
  int fd_ = -1;
  bool regular_ = false;
  bool failed_ = false;
};

// Creates or empties `path` (as OutputFile) and writes `bytes`. Returns false
// when the file cannot be created, written or closed; a regular file that
// was not written whole is then removed.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace suite
