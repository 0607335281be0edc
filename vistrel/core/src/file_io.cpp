/*
 * Reads a file through C stdio in binary mode, so its bytes arrive unchanged, and joins a folder
 * to a name, adding a slash only where the folder lacks one.
 */
#include "file_io.h"

#include <array>
#include <cstdio>
#include <memory>

namespace vistrel::files {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  std::string read;
  std::array<char, 65536> chunk;
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) read.append(chunk.data(), got);
  // fread gives 0 at the end and on an error alike; only ferror tells them apart.
  if (std::ferror(file.get())) return std::nullopt;
  return read;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || (!name.empty() && name.front() == '/')) return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

}  // namespace vistrel::files
