// What is no regular file, where the core reads a scene or a project or
// writes a frame: refused with the open message, never waited on. Each case
// runs in a child under an alarm, so that a wait ends the test as a failure
// instead of holding it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/project_file.h>
#include <keyvane/scanner.h>
#include <keyvane/series.h>
#include <keyvane/window.h>

#include "suite/testing/child_process.h"
#include "recording_window.h"
#include "suite/testing/test_files.h"

namespace keyvane {
namespace {

using suite::test_files::TempDir;
using testing::Message;
using testing::RecordingWindow;
namespace fs = std::filesystem;

constexpr unsigned kAlarmSeconds = 20;
constexpr int kTimedOut = 128 + SIGALRM;

enum class Kind { Fifo, FifoWithPeer, Socket, Folder };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Fifo:
      return "Fifo";
    case Kind::FifoWithPeer:
      return "FifoWithPeer";
    case Kind::Socket:
      return "Socket";
    case Kind::Folder:
      break;
  }
  return "Folder";
}

// Makes `path` a thing of `kind`. A FIFO with a peer is held open for
// reading and writing by the test, so that either end finds a partner; a
// socket is bound and left unlistened.
void Make(Kind kind, const std::string& path, int& peer) {
  switch (kind) {
    case Kind::Fifo:
    case Kind::FifoWithPeer:
      ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << std::strerror(errno);
      if (kind == Kind::FifoWithPeer) peer = ::open(path.c_str(), O_RDWR);
      return;
    case Kind::Socket:
      peer = suite::test_files::MakeSocketFile(path);
      ASSERT_GE(peer, 0) << path << ": " << std::strerror(errno);
      return;
    case Kind::Folder:
      fs::create_directory(path);
      return;
  }
}

// Runs `body` (which answers the messages shown) in a child under the alarm;
// answers the child's status, with the messages compared there.
int RunGuarded(const std::function<std::vector<Message>()>& body, const std::vector<Message>& expected) {
  return suite::test_process::RunInChild([&] {
    ::alarm(kAlarmSeconds);
    return body() == expected ? 0 : 1;
  });
}

class FileKindTest : public ::testing::TestWithParam<Kind> {
 protected:
  ~FileKindTest() override {
    if (peer_ >= 0) ::close(peer_);
  }
  TempDir dir_;
  int peer_ = -1;
};

TEST_P(FileKindTest, SceneIsRefused) {
  const std::string scene = dir_ / "scene.pov";
  Make(GetParam(), scene, peer_);
  AnimDocument doc;
  const int status = RunGuarded(
      [&] {
        RecordingWindow window(doc);
        if (ScanScene(doc, scene, window)) return std::vector<Message>{};
        return window.messages;
      },
      {{"Error opening " + scene + ".", "Error:", MessageIcon::Warning}});
  EXPECT_NE(status, kTimedOut) << "the scanner waited on the file";
  EXPECT_EQ(status, 0);
}

TEST_P(FileKindTest, ProjectIsRefused) {
  const std::string project = dir_ / "p.kvd";
  Make(GetParam(), project, peer_);
  AnimDocument doc;
  const int status = RunGuarded(
      [&] {
        RecordingWindow window(doc);
        if (ReadProjectFile(doc, project, window)) return std::vector<Message>{};
        return window.messages;
      },
      {{"Error Opening File", "File Error", MessageIcon::Warning}});
  EXPECT_NE(status, kTimedOut) << "the reader waited on the file";
  EXPECT_EQ(status, 0);
}

// A frame name taken by a FIFO (with or without a reader), a socket or a
// folder is refused as a frame that cannot be created; the frames before it
// stay.
TEST_P(FileKindTest, FrameIsRefused) {
  const std::string scene = dir_.Write("scene.pov", "#declare A = 1;\n");
  const std::string frame2 = dir_ / "anim000002.pov";
  Make(GetParam(), frame2, peer_);
  AnimDocument doc;
  doc.openedPath = scene;
  const int status = RunGuarded(
      [&] {
        RecordingWindow window(doc);
        if (!ScanScene(doc, scene, window)) return std::vector<Message>{};
        doc.frameCount = 3;
        if (WriteSceneSeries(doc, dir_ / "anim.pov", window)) return std::vector<Message>{};
        return window.messages;
      },
      {{"Error opening " + frame2 + ".", "Error:", MessageIcon::Warning}});
  EXPECT_NE(status, kTimedOut) << "the writer waited on the file";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(suite::test_files::ReadFile(dir_ / "anim000001.pov"), "#declare A = 1; \n");
  EXPECT_FALSE(fs::exists(dir_ / "anim000003.pov"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileKindTest,
                         ::testing::Values(Kind::Fifo, Kind::FifoWithPeer, Kind::Socket, Kind::Folder),
                         [](const ::testing::TestParamInfo<Kind>& tested) {
                           return std::string(KindName(tested.param));
                         });

}  // namespace
}  // namespace keyvane
