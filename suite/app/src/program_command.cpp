/*
 * Finds a program's executable in the folders of $PATH or beside the running program, and quotes
 * words for a shell. ProgramCommand tries $PATH first and quotes the path it falls back to, since
 * its result is pasted as text. ProgramPath looks beside the running program first and leaves the
 * path unquoted.
 */
#include "suite/app/program_command.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace suite::app {
namespace {

bool IsExecutableFile(const std::filesystem::path& path) {
  std::error_code error;
  // Directories usually carry the execute bit too, so access alone would accept a folder of that
  // name.
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    // An empty folder joined with the program would give a relative path, looked up in the current
    // directory.
    if (!folder.empty() && IsExecutableFile(std::filesystem::path(folder) / program)) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

// The executable `program` in the running program's own folder, empty when
// there is none.
std::string Sibling(const std::string& program) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path sibling = self.parent_path() / program;
  return IsExecutableFile(sibling) ? sibling.string() : std::string();
}

}  // namespace

std::string ProgramCommand(const std::string& program) {
  if (OnPath(program)) return program;
  const std::string sibling = Sibling(program);
  return sibling.empty() ? program : ShellWord(sibling);
}

std::string ProgramPath(const std::string& program) {
  const std::string sibling = Sibling(program);
  return sibling.empty() ? program : sibling;
}

std::string ShellWord(const std::string& word) {
  constexpr std::string_view kLiteral = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789%+,-./:=@_";
  // The search also finds nothing in an empty word, which would vanish from the command unquoted,
  // hence the separate test.
  if (!word.empty() && word.find_first_not_of(kLiteral) == std::string::npos) return word;
  return ShellQuoted(word);
}

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace suite::app
