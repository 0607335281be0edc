// The replace rule of the project save, case by case (a save stopped by a
// signal is suite/tests/file_replace_test.cpp's). Where permissions matter the
// save runs as user nobody, so that a test run as root sees what a user sees.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/project_file.h>
#include <keyvane/window.h>

#include "suite/testing/child_process.h"
#include "recording_window.h"
#include "suite/testing/test_files.h"

namespace keyvane {
namespace {

using testing::Message;
using suite::test_files::ReadFile;
using testing::RecordingWindow;
using suite::test_files::TempDir;
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

constexpr const char* kEarlier = "earlier";
constexpr mode_t kUmask = 027;

// What stands in a folder: every entry below it by its relative name, with
// its type and permission bits, its owner, and a file's bytes or a link's
// target.
struct Entry {
  mode_t mode = 0;
  uid_t owner = 0;
  std::string content;
  bool operator==(const Entry&) const = default;
};
using Tree = std::map<std::string, Entry>;

Tree Snapshot(const TempDir& dir) {
  Tree tree;
  for (const auto& item : fs::recursive_directory_iterator(dir.path())) {
    struct stat info {};
    if (::lstat(item.path().c_str(), &info) != 0) continue;
    Entry entry{info.st_mode, info.st_uid, {}};
    if (S_ISREG(info.st_mode)) entry.content = ReadFile(item.path());
    if (S_ISLNK(info.st_mode)) entry.content = fs::read_symlink(item.path()).string();
    tree[item.path().string().substr(dir.path().string().size() + 1)] = entry;
  }
  return tree;
}

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << std::oct << entry.mode << std::dec << " uid " << entry.owner << " " << entry.content.size() << " bytes";
}

// An earlier file of `mode` at `name`.
std::function<void(const TempDir&)> File(const char* name, mode_t mode) {
  return [name, mode](const TempDir& dir) {
    dir.Write(name, kEarlier);
    ::chmod((dir / name).c_str(), mode);
  };
}

struct ReplaceCase {
  std::string name;
  std::function<void(const TempDir&)> prepare;  // what stands at the project's name
  std::string project = "p.kvd";                // the name the save is given, in the folder
  std::string message;                          // the message of a refused save; none for a save
  std::string written;                          // where the new project must stand, or none
  mode_t writtenMode = 0;
  std::string keptByRoot;                       // left to root: another user's file
  unsigned long fileSizeLimit = 0;              // a full disk
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

const std::string kNotCreated = "Error Creating File";
const std::string kNotWritten = "Error Writing File";

std::vector<ReplaceCase> ReplaceCases() {
  using Prepare = std::function<void(const TempDir&)>;
  // A save that leaves the new project at `written` with `mode`.
  const auto replaced = [](std::string name, Prepare prepare, std::string written, mode_t mode) {
    ReplaceCase c;
    c.name = std::move(name);
    c.prepare = std::move(prepare);
    c.written = std::move(written);
    c.writtenMode = mode;
    return c;
  };
  // A refusal with `message` that leaves everything as it was.
  const auto stopped = [](std::string name, Prepare prepare, std::string message = kNotCreated) {
    ReplaceCase c;
    c.name = std::move(name);
    c.prepare = std::move(prepare);
    c.message = std::move(message);
    return c;
  };
  ReplaceCase anotherUsersFile = stopped("another_users_file", File("p.kvd", 0644));
  anotherUsersFile.keptByRoot = "p.kvd";
  ReplaceCase readOnlyFolder = stopped("read_only_folder", [](const TempDir& dir) {
    fs::create_directory(dir / "shut");
    File("shut/p.kvd", 0666)(dir);
    ::chmod((dir / "shut").c_str(), 0555);
  });
  readOnlyFolder.project = "shut/p.kvd";
  // The project is 334 bytes and more: the header and two records.
  ReplaceCase fullDisk = stopped("full_disk", File("p.kvd", 0644), kNotWritten);
  fullDisk.fileSizeLimit = 100;
  return {
      replaced("new_file", [](const TempDir&) {}, "p.kvd", 0640),
      replaced("existing_file", File("p.kvd", 0606), "p.kvd", 0606),
      stopped("read_only_file", File("p.kvd", 0444)),
      anotherUsersFile,
      readOnlyFolder,
      replaced("link",
               [](const TempDir& dir) {
                 fs::create_directory(dir / "takes");
                 File("takes/final.kvd", 0660)(dir);
                 fs::create_symlink("takes/final.kvd", dir / "p.kvd");
               },
               "takes/final.kvd", 0660),
      replaced("link_to_a_missing_file",
               [](const TempDir& dir) {
                 fs::create_directory(dir / "takes");
                 fs::create_symlink("takes/final.kvd", dir / "p.kvd");
               },
               "takes/final.kvd", 0640),
      replaced("link_to_a_link",
               [](const TempDir& dir) {
                 fs::create_directory(dir / "takes");
                 File("takes/final.kvd", 0600)(dir);
                 fs::create_symlink("final.kvd", dir / "takes/latest.kvd");
                 fs::create_symlink(dir / "takes/latest.kvd", dir / "p.kvd");
               },
               "takes/final.kvd", 0600),
      stopped("link_loop", [](const TempDir& dir) { fs::create_symlink("p.kvd", dir / "p.kvd"); }),
      stopped("folder",
              [](const TempDir& dir) {
                fs::create_directory(dir / "p.kvd");
                File("p.kvd/inside", 0644)(dir);
              }),
      stopped("fifo", [](const TempDir& dir) { ASSERT_EQ(::mkfifo((dir / "p.kvd").c_str(), 0666), 0); }),
      stopped("socket",
              [](const TempDir& dir) {
                const int fd = suite::test_files::MakeSocketFile(dir / "p.kvd");
                ASSERT_GE(fd, 0);
                ::close(fd);  // the socket file stays
              }),
      replaced("character_device", [](const TempDir& dir) { fs::create_symlink("/dev/null", dir / "p.kvd"); }, "",
               0),
      stopped("full_character_device", [](const TempDir& dir) { fs::create_symlink("/dev/full", dir / "p.kvd"); },
              kNotWritten),
      fullDisk,
  };
}

class ReplaceRuleTest : public ::testing::TestWithParam<ReplaceCase> {};

// The save runs as nobody, in a folder of nobody's; afterwards everything
// stands as before, but for the one file the save must have replaced or
// created.
TEST_P(ReplaceRuleTest, FollowsTheReplaceRule) {
  const ReplaceCase& c = GetParam();
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNobodyGroup = 65534;
  const bool root = ::geteuid() == 0;
  if (!c.keptByRoot.empty() && !root) GTEST_SKIP() << "needs root, to give a file to another user";
  TempDir dir;
  c.prepare(dir);
  if (root) {
    ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobodyGroup), 0);
    for (const auto& item : fs::recursive_directory_iterator(dir.path())) {
      if (item.path().string().substr(dir.path().string().size() + 1) == c.keptByRoot) continue;
      ASSERT_EQ(::lchown(item.path().c_str(), kNobody, kNobodyGroup), 0);
    }
  }
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  AnimDocument doc;
  doc.sceneText.assign(64 * 1024, 's');
  Tree expected = Snapshot(dir);
  const std::string project = dir / c.project;

  // The child answers 0 for a save, 1 for a refusal with the one expected
  // message, 2 for anything else.
  const int status = suite::test_process::RunInChild([&] {
    if (!suite::test_process::DropRootRights()) return 3;
    ::umask(kUmask);
    if (c.fileSizeLimit != 0) suite::test_process::LimitFileSize(c.fileSizeLimit);
    RecordingWindow window(doc);
    const bool saved = WriteProjectFile(doc, project, window);
    if (saved) return window.messages.empty() ? 0 : 2;
    const std::vector<Message> refusal = {{c.message, "I/O Error", MessageIcon::Warning}};
    return window.messages == refusal ? 1 : 2;
  });
  EXPECT_EQ(status, c.message.empty() ? 0 : 1);

  const Tree after = Snapshot(dir);
  if (!c.written.empty()) {
    ASSERT_EQ(after.count(c.written), 1u) << c.written;
    const Entry& written = after.at(c.written);
    EXPECT_EQ(written.mode, S_IFREG | c.writtenMode);
    EXPECT_EQ(written.content.size(), 324u + 5 + 5 + doc.sceneText.size());
    expected[c.written] = written;
  }
  EXPECT_EQ(after, expected);
  ::chmod((dir / "shut").c_str(), 0755);  // so that the folder can be removed
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceRuleTest, ::testing::ValuesIn(ReplaceCases()),
                         [](const ::testing::TestParamInfo<ReplaceCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace keyvane
