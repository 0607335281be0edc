// Files opened, read and written with every step checked.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace keyvane::files {

// A regular file opened for reading only (a folder does not open).
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // The bytes not read yet, from the size the file had when it was opened.
  std::uint64_t Remaining() const { return remaining_; }
  // Exactly `size` bytes into `into`; false (nothing promised about `into`)
  // on a short read or an error.
  bool ReadExact(char* into, std::size_t size);

 private:
  int fd_ = -1;
  std::uint64_t remaining_ = 0;
};

// The file's bytes, opened for reading only; none when it cannot be opened
// or read to its end. Throws std::bad_alloc when there is no room for it.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A file created (or emptied) for writing. Every write is checked; Close
// answers whether every byte reached the file.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  bool IsOpen() const;
  bool Write(std::string_view bytes);
  bool Close();

 private:
  std::ofstream out_;
};

// Creates or empties `path` and writes `bytes`; false when the file cannot
// be created, written or closed.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

enum class ReplaceResult { Replaced, NotCreated, NotWritten };
// Writes `bytes` to a new temporary file in the folder of `path` and renames
// it over `path` once every byte is written and the file closed. On failure
// `path` is untouched and the temporary file removed. A link is followed: the
// file it leads to is replaced. An existing file that the user may not write
// (or a folder) is NotCreated, as opening it for writing would be.
ReplaceResult ReplaceFile(const std::string& path, std::string_view bytes);

// The folder part of a path: up to and including its last '/', or empty.
std::string FolderOf(std::string_view path);

}  // namespace keyvane::files
