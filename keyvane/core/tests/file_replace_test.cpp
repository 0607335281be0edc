// The replace rule of the project save, case by case, and the temporary file
// removed when the save is stopped by a signal. Where permissions matter the
// save runs as user nobody, so that a test run as root sees what a user sees.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/project_file.h>
#include <keyvane/window.h>

#include "child_process.h"
#include "file_io.h"
#include "file_replace.h"
#include "recording_window.h"
#include "test_files.h"

namespace keyvane {
namespace {

using testing::Message;
using test_files::ReadFile;
using testing::RecordingWindow;
using test_files::TempDir;
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

constexpr const char* kEarlier = "earlier";

struct ReplaceCase {
  const char* name;
  // Prepares the folder; answers the path the save is given.
  std::function<std::string(const TempDir&)> setUp;
  const char* message;  // the message of a refused save, or "" for success
  // The file that holds the new project after a success, or the earlier
  // text after a refusal (relative to the folder; "" for none).
  const char* holder;
  Texts folder;         // what the folder holds afterwards
  bool asNobody = false;
  unsigned long fileSizeLimit = 0;  // a full disk, as a file-size limit
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

class ReplaceRuleTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceRuleTest, SavesOrRefusesAndKeepsTheEarlierFile) {
  const ReplaceCase& c = GetParam();
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  const std::string target = c.setUp(dir);
  AnimDocument doc;
  doc.sceneText.assign(64 * 1024, 's');
  const std::string messages = (dir.path().parent_path() / (dir.path().filename().string() + ".messages")).string();
  const int status = testing::RunInChild([&] {
    if (c.asNobody && !testing::DropRootRights()) return 2;
    if (c.fileSizeLimit != 0) testing::LimitFileSize(c.fileSizeLimit);
    RecordingWindow window(doc);
    const bool saved = WriteProjectFile(doc, target, window);
    std::string record;
    for (const Message& message : window.messages) record += message.text + "|" + message.caption + "\n";
    testing::LimitFileSize(1 << 20);
    const bool noted = files::WriteWholeFile(messages, record);
    return noted ? (saved ? 0 : 1) : 3;
  });
  const std::string expected = *c.message ? std::string(c.message) + "|I/O Error\n" : "";
  EXPECT_EQ(status, *c.message ? 1 : 0);
  EXPECT_EQ(ReadFile(messages), expected);
  fs::remove(messages);
  if (*c.holder) {
    const std::string held = ReadFile(dir / c.holder);
    if (*c.message) {
      EXPECT_EQ(held, kEarlier);
    } else {
      EXPECT_EQ(held.size(), 324 + 5 + 5 + doc.sceneText.size());
    }
  }
  EXPECT_EQ(test_files::ListFolder(dir.path()), c.folder);
}

std::string Earlier(const TempDir& dir, const char* name, mode_t mode) {
  const std::string path = dir.Write(name, kEarlier);
  ::chmod(path.c_str(), mode);
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceRuleTest,
    ::testing::Values(
        ReplaceCase{"NewFile", [](const TempDir& dir) { return dir / "p.kvd"; }, "", "p.kvd", {"p.kvd"}, true},
        ReplaceCase{"ExistingFile", [](const TempDir& dir) { return Earlier(dir, "p.kvd", 0666); }, "", "p.kvd",
                    {"p.kvd"}, true},
        ReplaceCase{"ReadOnlyFile", [](const TempDir& dir) { return Earlier(dir, "p.kvd", 0444); },
                    "Error Creating File", "p.kvd", {"p.kvd"}, true},
        ReplaceCase{"ReadOnlyFolder",
                    [](const TempDir& dir) {
                      fs::create_directory(dir / "ro");
                      Earlier(dir, "ro/p.kvd", 0666);
                      ::chmod((dir / "ro").c_str(), 0555);
                      return dir / "ro/p.kvd";
                    },
                    "Error Creating File", "ro/p.kvd", {"ro"}, true},
        ReplaceCase{"Link",
                    [](const TempDir& dir) {
                      fs::create_directory(dir / "real");
                      ::chmod((dir / "real").c_str(), 0777);
                      Earlier(dir, "real/p.kvd", 0666);
                      fs::create_symlink("real/p.kvd", dir / "link.kvd");
                      return dir / "link.kvd";
                    },
                    "", "real/p.kvd", {"link.kvd", "real"}, true},
        ReplaceCase{"LinkToMissingFile",
                    [](const TempDir& dir) {
                      fs::create_directory(dir / "real");
                      ::chmod((dir / "real").c_str(), 0777);
                      fs::create_symlink("real/p.kvd", dir / "link.kvd");
                      return dir / "link.kvd";
                    },
                    "", "real/p.kvd", {"link.kvd", "real"}, true},
        ReplaceCase{"Folder",
                    [](const TempDir& dir) {
                      fs::create_directory(dir / "p.kvd");
                      return dir / "p.kvd";
                    },
                    "Error Creating File", "", {"p.kvd"}, true},
        ReplaceCase{"FullDisk", [](const TempDir& dir) { return Earlier(dir, "p.kvd", 0666); }, "Error Writing File",
                    "p.kvd", {"p.kvd"}, true, 4096}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

// The new file keeps the old one's permission bits, or has 0666 less the
// umask when it is new; a link stays a link.
TEST(ReplaceRuleTest, KeepsModesAndLinks) {
  TempDir dir;
  AnimDocument doc;
  RecordingWindow window(doc);
  const std::string kept = Earlier(dir, "kept.kvd", 0640);
  ASSERT_TRUE(WriteProjectFile(doc, kept, window));
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0640));
  const mode_t mask = ::umask(027);
  ASSERT_TRUE(WriteProjectFile(doc, dir / "new.kvd", window));
  ::umask(mask);
  EXPECT_EQ(fs::status(dir / "new.kvd").permissions(), fs::perms(0640));
  fs::create_symlink("new.kvd", dir / "link.kvd");
  ASSERT_TRUE(WriteProjectFile(doc, dir / "link.kvd", window));
  EXPECT_TRUE(fs::is_symlink(dir / "link.kvd"));
  EXPECT_TRUE(window.messages.empty());
}

// SIGINT, SIGTERM and SIGHUP in the middle of a save: the temporary file is
// removed, the earlier project stays, and the process ends by the signal.
class StoppedSaveTest : public ::testing::TestWithParam<int> {};

TEST_P(StoppedSaveTest, LeavesNothingBehind) {
  const int signal = GetParam();
  TempDir dir;
  const std::string target = Earlier(dir, "p.kvd", 0666);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = testing::StartInChild([&] {
    ::close(ready[0]);
    files::FileReplacement project(target);
    if (!project.Open()) return 2;
    const std::string half(1 << 16, 'h');
    if (std::fwrite(half.data(), 1, half.size(), project.Stream()) != half.size()) return 3;
    std::fflush(project.Stream());
    if (::write(ready[1], "x", 1) != 1) return 4;
    for (;;) ::pause();
  });
  ASSERT_GE(child, 0);
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the save did not reach its middle";
  ::close(ready[0]);
  EXPECT_EQ(test_files::ListFolder(dir.path()).size(), 2u) << "the temporary file is there while the save runs";
  ::kill(child, signal);
  EXPECT_EQ(testing::WaitForChild(child), 128 + signal) << "the process ends by the signal";
  EXPECT_EQ(test_files::ListFolder(dir.path()), Texts{"p.kvd"});
  EXPECT_EQ(ReadFile(target), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedSaveTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace keyvane
