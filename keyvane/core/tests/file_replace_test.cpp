// The replace rule of the project save, case by case (a save stopped by a
// signal is suite/tests/file_replace_test.cpp's). Where permissions matter the
// save runs as user nobody, so that a test run as root sees what a user sees.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/project_file.h>
#include <keyvane/window.h>

#include "suite/testing/child_process.h"
#include "recording_window.h"
#include "suite/testing/replace_cases.h"
#include "suite/testing/test_files.h"

namespace keyvane {
namespace {

using suite::test_files::ReadFile;
using suite::test_files::TempDir;
using testing::Message;
using testing::RecordingWindow;
namespace fs = std::filesystem;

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

using suite::test_files::ReplaceCase;
using suite::test_files::ReplaceOutcome;

const std::string kNotCreated = "Error Creating File";
const std::string kNotWritten = "Error Writing File";

class ReplaceRuleTest : public ::testing::TestWithParam<ReplaceCase> {};

// The project is 334 bytes and more: the header and two records.
constexpr unsigned long kFullDisk = 100;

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
  c.prepare(dir.path().string());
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
  const std::string project = dir / c.given;
  const std::string message = c.outcome == ReplaceOutcome::kNotOpened ? kNotCreated : kNotWritten;

  // The child answers 0 for a save, 1 for a refusal with the one expected
  // message, 2 for anything else.
  const int status = suite::test_process::RunInChild([&] {
    if (!suite::test_process::DropRootRights()) return 3;
    ::umask(suite::test_files::kReplaceUmask);
    if (c.fileSizeLimit != 0) suite::test_process::LimitFileSize(c.fileSizeLimit);
    RecordingWindow window(doc);
    const bool saved = WriteProjectFile(doc, project, window);
    if (saved) return window.messages.empty() ? 0 : 2;
    const std::vector<Message> refusal = {{message, "I/O Error", MessageIcon::Warning}};
    return window.messages == refusal ? 1 : 2;
  });
  EXPECT_EQ(status, c.outcome == ReplaceOutcome::kReplaced ? 0 : 1);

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

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceRuleTest,
                         ::testing::ValuesIn(suite::test_files::ReplaceCases("p.kvd", kFullDisk)),
                         [](const ::testing::TestParamInfo<ReplaceCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace keyvane
