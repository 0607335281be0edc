// Series frames written whole or not at all: the rule a frame name is
// treated by, a write that fails, and a series stopped by a signal in a real child process.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "signal_stop.h"
#include "suite/frame_file.h"
#include "suite/testing/child_process.h"
#include "suite/testing/test_files.h"

namespace suite {
namespace {

using test_files::ListFolder;
using test_files::ReadFile;
using test_files::TempDir;
using testing::StopCase;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// One frame through Open and Write; false at the first that fails.
bool WriteFrame(SeriesFrames& frames, const std::string& name, const std::string& bytes) {
  return frames.Open(name) && frames.Write(bytes);
}

TEST(SeriesFramesTest, ReplacesAnEarlierFrameKeepingItsModeAndGivesANewOneTheUmasks) {
  TempDir dir;
  const std::string earlier = dir.Write("f000001.pov", "earlier");
  ASSERT_EQ(::chmod(earlier.c_str(), 0604), 0);
  const mode_t mask = ::umask(027);
  {
    SeriesFrames frames;
    EXPECT_TRUE(WriteFrame(frames, earlier, "one"));
    EXPECT_TRUE(WriteFrame(frames, dir / "f000002.pov", "two"));
  }
  ::umask(mask);
  EXPECT_EQ(ListFolder(dir.path()), (Names{"f000001.pov", "f000002.pov"}));
  EXPECT_EQ(ReadFile(earlier), "one");
  EXPECT_EQ(ModeOf(earlier), S_IFREG | 0604);
  EXPECT_EQ(ModeOf(dir / "f000002.pov"), S_IFREG | 0640);
}

// A link is followed and stays; a frame the user may not write, a folder, a
// FIFO and a missing folder are refused with nothing changed; a character
// device takes the bytes.
TEST(SeriesFramesTest, TreatsANameAsOpeningItWould) {
  TempDir dir;
  fs::create_directory(dir / "takes");
  dir.Write("takes/final.pov", "earlier");
  fs::create_symlink("takes/final.pov", dir / "f000001.pov");
  fs::create_symlink("/dev/null", dir / "f000002.pov");
  fs::create_directory(dir / "f000003.pov");
  ASSERT_EQ(::mkfifo((dir / "f000004.pov").c_str(), 0666), 0);
  SeriesFrames frames;
  EXPECT_TRUE(WriteFrame(frames, dir / "f000001.pov", "one"));
  EXPECT_EQ(ReadFile(dir / "takes/final.pov"), "one");
  EXPECT_TRUE(S_ISLNK(ModeOf(dir / "f000001.pov")));
  EXPECT_TRUE(WriteFrame(frames, dir / "f000002.pov", "two"));
  EXPECT_FALSE(frames.Open(dir / "f000003.pov"));
  EXPECT_FALSE(frames.Open(dir / "f000004.pov"));
  EXPECT_FALSE(frames.Open(dir / "missing/f000005.pov"));
  if (::geteuid() != 0) {  // root may write any file
    const std::string readOnly = dir.Write("f000006.pov", "kept");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    EXPECT_FALSE(frames.Open(readOnly));
    EXPECT_EQ(ReadFile(readOnly), "kept");
  }
  EXPECT_EQ(ListFolder(dir.path()).size(), ::geteuid() != 0 ? 6u : 5u) << "nothing else is made";
}

// A write that fails (a full disk, here a file-size limit) leaves neither
// the temporary file nor the earlier frame: a frame is whole or not there.
TEST(SeriesFramesTest, AFailedWriteLeavesNoFrame) {
  TempDir dir;
  const std::string earlier = dir.Write("f000001.pov", "earlier");
  const int status = test_process::RunInChild([&] {
    test_process::LimitFileSize(100);
    SeriesFrames frames;
    if (!frames.Open(earlier)) return 2;
    return frames.Write(std::string(1000, 'x')) ? 3 : 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ListFolder(dir.path()), Names{});
}

class StoppedSeriesTest : public ::testing::TestWithParam<StopCase> {};

constexpr std::size_t kFrameSize = 1 << 20;
constexpr int kNames = 4;

// A child writes 1 MiB frames over four names, round after round (each
// round's frames of one letter), until the test's word or a signal ends
// it. The test waits for the first round, then signals: only whole frames
// stand afterwards, each of one round's letter, and the child ended by the
// signal; one that ignored it finishes its frame and ends well.
TEST_P(StoppedSeriesTest, LeavesOnlyWholeFramesAndEndsByTheSignal) {
  const StopCase& c = GetParam();
  TempDir dir;
  int ready[2], stop[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t child = test_process::StartInChild([&] {
    ::close(ready[0]);
    ::close(stop[1]);
    if (c.ignored) std::signal(c.signal, SIG_IGN);
    SeriesFrames frames;
    char name[64];
    for (int frame = 0;; ++frame) {
      std::snprintf(name, sizeof name, "/f%06d.pov", frame % kNames);
      if (!WriteFrame(frames, dir.path().string() + name, std::string(kFrameSize, 'a' + (frame / kNames) % 26))) {
        return 2;
      }
      if (frame == kNames - 1 && ::write(ready[1], "x", 1) != 1) return 3;
      pollfd word{stop[0], POLLIN, 0};
      if (::poll(&word, 1, 0) == 1) return 0;
    }
  });
  ASSERT_GE(child, 0);
  ::close(ready[1]);
  ::close(stop[0]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the series did not write its first frames";
  ASSERT_EQ(::kill(child, c.signal), 0);
  if (c.ignored) {
    EXPECT_EQ(::write(stop[1], "x", 1), 1);
  }
  const int status = test_process::WaitForChild(child);
  ::close(ready[0]);
  ::close(stop[1]);
  EXPECT_EQ(status, c.ignored ? 0 : 128 + c.signal);
  // The frame the signal stopped is gone; every other stands whole.
  const Names left = ListFolder(dir.path());
  EXPECT_GE(left.size(), c.ignored ? 4u : 3u);
  for (const std::string& name : left) {
    EXPECT_TRUE(name.size() == 11 && name.starts_with("f00000") && name[6] >= '0' && name[6] <= '3') << name;
    const std::string frame = ReadFile(dir / name);
    ASSERT_EQ(frame.size(), kFrameSize) << name;
    EXPECT_EQ(frame.find_first_not_of(frame[0]), std::string::npos) << name << " is torn";
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedSeriesTest, testing::StopCases(), testing::StopCaseName);

}  // namespace
}  // namespace suite
