// Files opened, read and written with every step checked, and never waited
// on: what is no regular file (a FIFO, a socket, a folder) is refused where a
// file is read, and a FIFO or socket where one is written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace keyvane::files {

// A regular file opened for reading only. A FIFO, socket, device or folder
// does not open, and opening never waits for a writer. Small reads are
// served from a buffer of its own, so that reading a file field by field
// costs a system call per buffer, not per field.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // The bytes not read yet, from the size the file had when it was opened.
  std::uint64_t Remaining() const { return remaining_; }
  // Reads exactly `size` bytes into `into`. Returns false (nothing promised
  // about `into`) on a short read or an error.
  bool ReadExact(char* into, std::size_t size);

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Reads at least `wanted` and at most `size` bytes into `into`; false on
  // an error or an early end of the file.
  bool ReadAtLeast(char* into, std::size_t wanted, std::size_t size, std::size_t& got);

  int fd_ = -1;
  std::uint64_t remaining_ = 0;
  std::unique_ptr<char[]> buffer_;  // taken at the first small read
  std::size_t bufferStart_ = 0;     // the bytes of the buffer not handed out
  std::size_t bufferEnd_ = 0;
};

// Returns the bytes of the regular file at `path`; none when it cannot be
// opened (as InputFile) or read to its end. Throws std::bad_alloc when there
// is no room for it.
std::optional<std::string> ReadWholeFile(const std::string& path);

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
  // Writes all of `bytes`. Returns false when not every byte was written.
  bool Write(std::string_view bytes);
  // Closes the file. Returns true when every write so far succeeded and the
  // close did too.
  bool Close();
  // Closes the file and removes it, when it is a regular file: for a file
  // that could not be written whole. A device stays.
  void Discard();

 private:
  std::string path_;
  int fd_ = -1;
  bool regular_ = false;
  bool failed_ = false;
};

// Creates or empties `path` (as OutputFile) and writes `bytes`. Returns false
// when the file cannot be created, written or closed; a regular file that
// was not written whole is then removed.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// Returns the folder part of a path: up to and including its last '/', or
// empty.
std::string FolderOf(std::string_view path);

}  // namespace keyvane::files
