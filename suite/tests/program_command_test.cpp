/*
 * Checks how a program is named in a command a user can paste into a shell. An executable found on
 * PATH keeps its bare name, one found only beside the running program gets its absolute path,
 * quoted where needed, and anything else stays bare. The tests use real files and change the PATH
 * of the whole process through PathGuard, so a guard has to live as long as the calls that depend
 * on it.
 */
#include "suite/app/program_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "suite/testing/child_process.h"
#include "suite/testing/test_files.h"

namespace {

namespace fs = std::filesystem;
using suite::app::ProgramCommand;
using suite::app::ShellWord;

// Sets $PATH for one test and puts the caller's back.
class PathGuard {
 public:
  explicit PathGuard(const std::optional<std::string>& path) {
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("PATH")) old_ = old;
    if (path) {
      ::setenv("PATH", path->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  ~PathGuard() {
    if (old_) ::setenv("PATH", old_->c_str(), 1);
  }
  PathGuard(const PathGuard&) = delete;
  PathGuard& operator=(const PathGuard&) = delete;

 private:
  std::optional<std::string> old_;
};

std::string WriteProgram(const suite::test_files::TempDir& dir, const std::string& name, fs::perms perms) {
  const std::string path = dir.Write(name, "#!/bin/sh\n");
  fs::permissions(path, perms);
  return path;
}

constexpr fs::perms kExecutable = fs::perms::owner_all;
constexpr fs::perms kNotExecutable = fs::perms::owner_read | fs::perms::owner_write;

TEST(ProgramCommandTest, AProgramOnPathIsNamedBare) {
  const suite::test_files::TempDir empty;
  const suite::test_files::TempDir dir;
  WriteProgram(dir, "joiner", kExecutable);
  WriteProgram(dir, "plainfile", kNotExecutable);
  // The double colon leaves an empty entry in the middle, and the search has to go on past it to
  // the last folder.
  const PathGuard path(empty.path().string() + "::" + dir.path().string());
  EXPECT_EQ(ProgramCommand("joiner"), "joiner");
  // Neither on PATH nor beside the running program: the bare name is left.
  EXPECT_EQ(ProgramCommand("plainfile"), "plainfile");
  EXPECT_EQ(ProgramCommand("no-such-program-here"), "no-such-program-here");
}

// A program beside the running one (as bin/ holds the suite's programs) is
// named by its absolute path while PATH does not find it, bare once it does.
TEST(ProgramCommandTest, ASiblingOffPathIsNamedByItsPath) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  // The process id keeps test programs running at the same time from sharing one file.
  const std::string name = "program_command_sibling_" + std::to_string(::getpid());
  const fs::path sibling = self.parent_path() / name;
  suite::test_files::WriteFile(sibling, "#!/bin/sh\n");
  fs::permissions(sibling, kExecutable);
  {
    // Braces are needed: with parentheses this line would declare a function and leave PATH as it
    // was.
    const PathGuard path{std::string()};
    EXPECT_EQ(ProgramCommand(name), ShellWord(sibling.string()));
  }
  {
    const PathGuard path(std::nullopt);
    EXPECT_EQ(ProgramCommand(name), ShellWord(sibling.string()));
  }
  {
    const PathGuard path(self.parent_path().string());
    EXPECT_EQ(ProgramCommand(name), name);
  }
  // A sibling that cannot be executed is not offered, so the bare name comes back.
  fs::permissions(sibling, kNotExecutable);
  {
    const PathGuard path{std::string()};
    EXPECT_EQ(ProgramCommand(name), name);
  }
  fs::remove(sibling);
}

TEST(ProgramCommandTest, ShellWordQuotesOnlyWhatTheShellWouldChange) {
  // A single quote cannot stand inside single quotes, so it's closes them, adds an escaped quote
  // and opens them again. The empty word needs quotes to remain a word at all.
  const struct {
    std::string word;
    std::string shown;
  } kCases[] = {
      {"/usr/bin/reeljoin", "/usr/bin/reeljoin"},
      {"out/shot-1_a.b,c:d=e@f%g+h", "out/shot-1_a.b,c:d=e@f%g+h"},
      {"", "''"},
      {"my movies/shot", "'my movies/shot'"},
      {"it's", "'it'\\''s'"},
      {"a*b", "'a*b'"},
      {"$HOME", "'$HOME'"},
      {"~/x", "'~/x'"},
      {"a;b", "'a;b'"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ShellWord(c.word), c.shown) << c.word;
    // The shell reads the word back as it was.
    EXPECT_EQ(suite::test_process::RunCommand("printf '%s' " + ShellWord(c.word)).output, c.word) << c.word;
  }
}

}  // namespace
