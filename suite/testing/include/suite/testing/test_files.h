// Test helpers shared by the tests of every program: a fresh folder per
// test, and whole files written, read and listed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace suite::test_files {

// A folder of its own, made afresh and removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The full path of `name` in the folder.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Writes `bytes` into the file `name` of the folder; its full path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// Creates or empties `path` and writes `bytes`; throws when that fails.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The file's bytes; a file that cannot be read fails the test (and gives "").
std::string ReadFile(const std::filesystem::path& path);
// Binds a Unix socket at `path` and leaves it unlistened; its descriptor,
// -1 when that fails.
int MakeSocketFile(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);

}  // namespace suite::test_files
