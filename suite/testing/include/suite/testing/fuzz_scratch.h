// The fuzz targets' scratch folder and input files, for every program.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace suite::fuzz {

// A folder of the process's own under TMPDIR (or /tmp), made at first use
// and kept for the run; every input reuses the same file names in it.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/suite-fuzz.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/";
  }();
  return folder;
}

// Creates or empties `path` with `bytes`; a scratch file that cannot be
// written is a broken set-up, not a finding, and ends the run.
inline void WriteScratchFile(const std::string& path, std::string_view bytes) {
  std::FILE* const file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) std::abort();
}

}  // namespace suite::fuzz
