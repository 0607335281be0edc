// The encoded kinds' runs without any player: what the console shows, what
// is left on disk when a run stops (by an error or a signal), the palette
// of a GIF and the message for a missing encoder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "reeljoin/encoded_movie.h"
#include "reeljoin/gif_palette.h"
#include "test_support.h"

namespace reeljoin::test {
namespace {

namespace fs = std::filesystem;

const Bytes kEarlierMovie{'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'm', 'o', 'v', 'i', 'e'};

struct StopCase {
  std::string name;
  std::string movie;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StoppedByAnError : public testing::TestWithParam<StopCase> {};

// An image of another size ends the run: the message, status 1, and the
// earlier movie as it was, no temporary file beside it. (A GIF meets the
// image in its palette pass, before anything is encoded.)
TEST_P(StoppedByAnError, LeavesTheEarlierMovie) {
  TempDir dir;
  WriteBytes(dir / "f000001.tga", MakeTga(MakePicture(8, 6, 1)));
  WriteBytes(dir / "f000002.tga", MakeTga(MakePicture(8, 6, 2)));
  WriteBytes(dir / "f000003.tga", MakeTga(MakePicture(4, 2, 3)));
  WriteBytes(dir / GetParam().movie, kEarlierMovie);
  const RunResult run = RunInProcess({dir / "f000001", dir / GetParam().movie});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "\nImage " + dir / "f000003.tga" + " is 4x2, the series is 8x6 \n");
  EXPECT_EQ(ReadBytes(dir / GetParam().movie), kEarlierMovie);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"f000001.tga", "f000002.tga", "f000003.tga", GetParam().movie}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoppedByAnError,
                         testing::Values(StopCase{"mp4", "movie.mp4"}, StopCase{"mkv", "movie.mkv"},
                                         StopCase{"webm", "movie.webm"}, StopCase{"gif", "movie.gif"}),
                         CaseName());

// What the encoder refuses is reported in its own words with the movie's
// name: x264 takes no frame 40000 pixels wide.
TEST(LibraryError, IsReportedInTheLibrarysWords) {
  TempDir dir;
  Picture wide{40000, 2, Bytes(40000 * 2 * 3, 0x40)};
  WriteBytes(dir / "f000001.tga", MakeTga(wide));
  WriteBytes(dir / "movie.mp4", kEarlierMovie);
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie.mp4"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "\nError writing " + dir / "movie.mp4" +
                         ": cannot open the H.264 encoder: invalid width x height (40000x2) \n");
  EXPECT_EQ(ReadBytes(dir / "movie.mp4"), kEarlierMovie);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"f000001.tga", "movie.mp4"}));
}

// A rate whose numbers do not fit FFmpeg's int fractions even reduced is
// refused, not played at a rate near it.
TEST(LibraryError, ARateBeyondFfmpegsTimeBaseIsRefused) {
  TempDir dir;
  WriteBytes(dir / "f000001.tga", MakeTga(MakePicture(8, 6, 1)));
  // About 1,000,225 frames a second: a whole microsecond a frame, as every
  // rate must have, but numbers past FFmpeg's.
  const RunResult run = RunInProcess({"--fps", "4294967295/4294", dir / "f000001", dir / "movie.mkv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "\nError writing " + dir / "movie.mkv" +
                ": the frame rate 4294967295/4294 does not fit FFmpeg's time base (numbers up to 2147483647) \n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"f000001.tga"});
}

TEST(MissingEncoder, NamesTheKindsThatRemain) {
  EXPECT_EQ(MissingEncoderMessage(MovieKind::Mp4, [](const char* name) { return std::string(name) != "libx264"; }),
            "this libavcodec has no H.264 encoder (libx264); it can write .avi, .mkv, .webm and .gif");
  EXPECT_EQ(MissingEncoderMessage(MovieKind::Webm, [](const char* name) { return std::string(name) == "ffv1"; }),
            "this libavcodec has no VP9 encoder (libvpx-vp9); it can write .avi and .mkv");
  EXPECT_EQ(MissingEncoderMessage(MovieKind::Gif, [](const char*) { return false; }),
            "this libavcodec has no GIF encoder (gif); it can write .avi");
}

// A series of few colours gets them exactly, every pixel its own.
TEST(GifPalette, KeepsEveryColourOfAFewColourSeries) {
  const Picture picture = MakePicture(6, 4, 1);  // the left half one colour, the right all different: 13 colours
  const Bytes frame = BottomUp(picture);
  const std::size_t stride = frame.size() / picture.height;
  const FrameView view{frame, stride, {}, picture.width, picture.height};
  GifPalette palette;
  palette.count(view);
  palette.count(view);
  palette.make();
  std::vector<std::uint8_t> indices(std::size_t{picture.width} * picture.height);
  palette.map(view, indices.data(), picture.width);
  for (std::size_t p = 0; p < indices.size(); ++p) {
    const std::uint32_t entry = palette.entries()[indices[p]];
    const std::uint8_t* const bgr = picture.bgr.data() + 3 * p;  // top row first, as the indices
    EXPECT_EQ(entry, 0xFF000000U | std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0]) << "pixel " << p;
  }
}

// On a terminal an encoded kind shows one progress line, rewritten in
// place, in place of the AVI's line a frame; the run is under script(1),
// whose typescript keeps what the terminal got.
TEST(Terminal, ShowsOneProgressLine) {
  if (!OnPath("script")) GTEST_SKIP() << "script (bsdutils) is not installed";
  TempDir dir;
  for (int k = 1; k <= 3; ++k) {
    WriteBytes(dir / ("f00000" + std::to_string(k) + ".tga"), MakeTga(MakePicture(8, 6, k)));
  }
  const std::string command = std::string(REELJOIN_PROGRAM) + " " + dir / "f000001" + " " + dir / "movie.mkv";
  const RunResult run = RunProcess({"script", "-qec", command, dir / "typescript"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string screen = AsText(ReadBytes(dir / "typescript"));
  EXPECT_NE(screen.find("\rFrame   3/3  "), std::string::npos) << screen;
  EXPECT_NE(screen.find(" left  \r\nDone: 3 frames in " + dir / "movie.mkv" + " \r\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Writing Frame"), std::string::npos) << screen;
}

struct SignalCase {
  std::string name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class StoppedBySignal : public testing::TestWithParam<SignalCase> {};

// A signal mid-run removes the temporary movie and leaves the earlier one.
// The run is caught once its temporary file exists and before its 2000
// frames of VP9 are through (many seconds even on an idle machine).
TEST_P(StoppedBySignal, LeavesNoTemporaryFileAndTheEarlierMovie) {
  constexpr int kFrames = 2000;
  TempDir dir;
  WriteBytes(dir / "f000001.png", MakePng(MakePicture(64, 48, 1)));
  std::vector<std::string> names{"f000001.png", "movie.webm"};
  for (int k = 2; k <= kFrames; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06d.png", k);
    fs::create_hard_link(dir / "f000001.png", dir / name);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  WriteBytes(dir / "movie.webm", kEarlierMovie);

  StartedProcess child = StartProcess({REELJOIN_PROGRAM, dir / "f000001", dir / "movie.webm"});
  const auto temporaryExists = [&] {
    for (const std::string& name : dir.names()) {
      if (name.starts_with("movie.webm.")) return true;
    }
    return false;
  };
  while (!temporaryExists()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(::kill(child.pid, GetParam().signal), 0);
  const int status = WaitProcess(child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << status;
  EXPECT_EQ(ReadBytes(dir / "movie.webm"), kEarlierMovie);
  EXPECT_EQ(dir.names(), names);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedBySignal,
                         testing::Values(SignalCase{"interrupt", SIGINT}, SignalCase{"terminate", SIGTERM},
                                         SignalCase{"hangup", SIGHUP}),
                         CaseName());

}  // namespace
}  // namespace reeljoin::test
