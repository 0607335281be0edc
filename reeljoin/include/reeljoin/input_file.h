#pragma once

// The files a run reads, opened so that nothing can make the run wait: only
// a regular file opens. A FIFO (which would block until a writer comes), a
// socket, a folder or a device where a file is expected is told apart from
// a name that does not exist, so the caller can refuse it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace reeljoin {

class InputFile {
 public:
  enum class Open { opened, missing, not_a_file };

  // Opens `path` for reading. open_result() then says how it went: opened
  // for a regular file; not_a_file for anything else that exists there
  // (followed through links); missing for every other failure to open,
  // a name that does not exist or may not be read included.
  explicit InputFile(const std::string& path);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  Open open_result() const { return result_; }

  // The bytes not read yet, from the size the file had when it was opened.
  std::uint64_t remaining() const { return remaining_; }

  // Reads min(into.size(), remaining()) bytes into the start of `into`, as
  // few calls as the system allows. Returns the count read, less than asked
  // only when the file turned out shorter than at open; nothing when a read
  // failed (what stands in `into` is then unspecified). The file must be open.
  std::optional<std::size_t> read_up_to(std::span<std::uint8_t> into);

  // A stdio stream over the open file from its current position, for a
  // reader that wants one; this object keeps owning it and closes it.
  // Returns the same stream on every call, or nullptr when none can be made
  // or the file is not open. Once it is taken, read only through it.
  std::FILE* stream();

 private:
  std::FILE* stream_ = nullptr;
  int fd_ = -1;
  Open result_ = Open::missing;
  std::uint64_t remaining_ = 0;
};

}  // namespace reeljoin
