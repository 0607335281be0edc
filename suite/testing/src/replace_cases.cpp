/*
 * Builds the table of save targets, each with a closure that sets up its folder later, when a test
 * calls it. Small local builders fill in the fields that a group of cases shares, and the two
 * cases needing more are made first and adjusted before the list is returned. Nothing touches the
 * disk while the table is being built.
 */
#include "suite/testing/replace_cases.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "suite/testing/test_files.h"

namespace suite::test_files {

namespace {

namespace fs = std::filesystem;
using Prepare = std::function<void(const std::string& folder)>;

// An earlier file of `mode` at `name` in the folder.
void Earlier(const std::string& folder, const std::string& name, mode_t mode) {
  WriteFile(folder + "/" + name, "earlier");
  // chmod sets the mode exactly, whatever umask the file was created under. ASSERT_EQ returns from
  // the function on failure, so it needs one that returns void.
  ASSERT_EQ(::chmod((folder + "/" + name).c_str(), mode), 0);
}

ReplaceCase Case(std::string name, Prepare prepare, const std::string& given, ReplaceOutcome outcome,
                 std::string written = {}, mode_t mode = 0) {
  // `keptByRoot` and `fileSizeLimit` keep their defaults here; a case that needs them sets them
  // afterwards.
  ReplaceCase c;
  c.name = std::move(name);
  c.prepare = std::move(prepare);
  c.given = given;
  c.outcome = outcome;
  c.written = std::move(written);
  c.writtenMode = mode;
  return c;
}

}  // namespace

std::vector<ReplaceCase> ReplaceCases(const std::string& target, unsigned long fullDiskLimit) {
  // The extension keeps its dot, so "p.kvd" gives "takes/final.kvd" as the file behind the links.
  const std::string extension = fs::path(target).extension().string();
  const std::string final = "takes/final" + extension;
  // Both lambdas capture by value, because the inner one is kept in the case and runs after this
  // function has returned.
  const auto file = [target](mode_t mode) {
    return [target, mode](const std::string& d) { Earlier(d, target, mode); };
  };
  const auto replaced = [&](std::string name, Prepare prepare, std::string written, mode_t mode) {
    return Case(std::move(name), std::move(prepare), target, ReplaceOutcome::kReplaced, std::move(written), mode);
  };
  const auto refused = [&](std::string name, Prepare prepare) {
    return Case(std::move(name), std::move(prepare), target, ReplaceOutcome::kNotOpened);
  };
  ReplaceCase anotherUsersFile = refused("another_users_file", file(0644));
  anotherUsersFile.keptByRoot = target;
  ReplaceCase readOnlyFolder = refused("read_only_folder", [target](const std::string& d) {
    fs::create_directory(d + "/shut");
    // The file must be in place before the folder loses its write permission. Its own mode, 0666,
    // allows writing, so only the folder can be the reason for a refusal.
    Earlier(d, "shut/" + target, 0666);
    ::chmod((d + "/shut").c_str(), 0555);
  });
  readOnlyFolder.given = "shut/" + target;
  // The earlier file opens normally; the save should fail only once its writing passes the limit.
  ReplaceCase fullDisk = Case("full_disk", file(0644), target, ReplaceOutcome::kNotWritten);
  fullDisk.fileSizeLimit = fullDiskLimit;
  // New files expect 0666 & ~027 = 0640. The existing file's 0606 has bits for others that this
  // umask would strip, so a save that fails to carry the mode over shows up.
  return {
      replaced(
          "new_file", [](const std::string&) {}, target, 0666 & ~kReplaceUmask),
      replaced("existing_file", file(0606), target, 0606),
      refused("read_only_file", file(0444)),
      anotherUsersFile,
      readOnlyFolder,
      replaced(
          "link",
          [=](const std::string& d) {
            fs::create_directory(d + "/takes");
            Earlier(d, final, 0660);
            // A relative link target is resolved from the link's own folder, so "takes/final" is
            // found under `d`.
            fs::create_symlink(final, d + "/" + target);
          },
          final, 0660),
      replaced(
          "link_to_a_missing_file",
          [=](const std::string& d) {
            fs::create_directory(d + "/takes");
            fs::create_symlink(final, d + "/" + target);
          },
          final, 0666 & ~kReplaceUmask),
      replaced(
          "link_to_a_link",
          [=](const std::string& d) {
            fs::create_directory(d + "/takes");
            Earlier(d, final, 0600);
            // This link sits inside takes, so it names its neighbour without the folder; the next
            // one uses an absolute path, and the chain covers both kinds.
            fs::create_symlink("final" + extension, d + "/takes/latest" + extension);
            fs::create_symlink(d + "/takes/latest" + extension, d + "/" + target);
          },
          final, 0600),
      refused("link_loop", [=](const std::string& d) { fs::create_symlink(target, d + "/" + target); }),
      refused("folder",
              [=](const std::string& d) {
                fs::create_directory(d + "/" + target);
                // A file inside keeps the folder from being empty, so a plain rmdir or rename
                // could not quietly replace it.
                Earlier(d, target + "/inside", 0644);
              }),
      refused("fifo", [=](const std::string& d) { ASSERT_EQ(::mkfifo((d + "/" + target).c_str(), 0666), 0); }),
      refused("socket",
              [=](const std::string& d) {
                const int fd = MakeSocketFile(d + "/" + target);
                ASSERT_GE(fd, 0);
                ::close(fd);  // the socket file stays
              }),
      replaced(
          "character_device", [=](const std::string& d) { fs::create_symlink("/dev/null", d + "/" + target); }, "", 0),
      Case(
          "full_character_device", [=](const std::string& d) { fs::create_symlink("/dev/full", d + "/" + target); },
          target, ReplaceOutcome::kNotWritten),
      fullDisk,
  };
}

}  // namespace suite::test_files
