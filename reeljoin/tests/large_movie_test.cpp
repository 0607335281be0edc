// One real movie past 1 GiB, on tmpfs: the program continues it in a second
// RIFF part, and ffprobe, ffmpeg and GStreamer find every frame of both
// parts. It writes about 1.1 GB to /dev/shm and removes it; it skips when
// there is no room or a tool is missing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.h"

namespace reeljoin::test {
namespace {

constexpr std::uint16_t kWidth = 1920;
constexpr std::uint16_t kHeight = 1080;
// 1920 x 1080 frames of 6,220,800 bytes: the first GiB holds 172 of them.
constexpr int kFrames = 180;
constexpr int kFirstPartFrames = 172;
constexpr int kPictures = 7;
constexpr const char* kTmpfs = "/dev/shm";

// Which of the pictures frame k shows: no short period, so a frame lost,
// doubled or out of order at the part boundary shows.
int PictureOf(int k) { return (k * 5 + k / 7) % kPictures; }

// Picture p, top row first, blue-green-red; built with plain stores, as a
// sanitized debug build is slow at anything more for 2 million pixels.
Bytes PictureBgr(int p) {
  Bytes bgr(std::size_t{kWidth} * kHeight * 3);
  std::size_t at = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bgr[at++] = static_cast<std::uint8_t>(x * 7 + p * 31);
      bgr[at++] = static_cast<std::uint8_t>(y * 13 + p);
      bgr[at++] = static_cast<std::uint8_t>(x + y + p * 5);
    }
  }
  return bgr;
}

// A raw 24-bit TGA of the picture, bottom row first.
Bytes TgaOf(const Bytes& bgr) {
  Bytes tga{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, kWidth & 0xFF, kWidth >> 8, kHeight & 0xFF, kHeight >> 8, 24, 0};
  const std::size_t row = std::size_t{kWidth} * 3;
  tga.resize(tga.size() + bgr.size());
  for (std::size_t y = 0; y < kHeight; ++y) {
    std::copy_n(bgr.begin() + static_cast<std::ptrdiff_t>((kHeight - 1 - y) * row), row,
                tga.begin() + static_cast<std::ptrdiff_t>(18 + y * row));
  }
  return tga;
}

// Runs argv and hands its standard output, `chunk` bytes at a time, to
// `take` (the last piece may be shorter); answers the exit status.
template <typename Take>
int StreamOutput(const std::vector<std::string>& argv, std::size_t chunk, Take take) {
  StartedProcess child = StartProcess(argv);
  // Wider than StartProcess's one page where the system allows, so that a
  // gigabyte of frames does not take a switch to the child every 4 KiB.
  ::fcntl(child.out, F_SETPIPE_SZ, 1 << 20);
  std::FILE* out = ::fdopen(child.out, "rb");
  if (out == nullptr) throw std::runtime_error("fdopen failed");
  Bytes buffer(chunk);
  for (;;) {
    const std::size_t got = std::fread(buffer.data(), 1, chunk, out);
    if (got == 0) break;
    buffer.resize(got);
    take(buffer);
    buffer.resize(chunk);
  }
  std::fclose(out);
  child.out = -1;  // closed with the stream
  const int status = WaitProcess(child);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LargeMovie, PlaysEveryFrameOfBothParts) {
  for (const char* tool : {"ffmpeg", "ffprobe", "gst-launch-1.0"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
  }
  struct statvfs room {};
  const std::uint64_t needed = 1300ULL << 20;
  if (::statvfs(kTmpfs, &room) != 0 || std::uint64_t{room.f_bavail} * room.f_frsize < needed) {
    GTEST_SKIP() << kTmpfs << " lacks the 1.3 GB this test writes";
  }
  TempDir dir(kTmpfs);
  std::vector<Bytes> expected;
  // What a decoder gives as blue-green-red, top row first: the picture.
  for (int p = 0; p < kPictures; ++p) {
    expected.push_back(PictureBgr(p));
    WriteBytes(dir / ("picture" + std::to_string(p) + ".tga"), TgaOf(expected.back()));
  }
  // The series: hard links to the few pictures, so the images take no room.
  for (int k = 0; k < kFrames; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%06d.tga", k + 1);
    const std::string picture = dir / ("picture" + std::to_string(PictureOf(k)) + ".tga");
    ASSERT_EQ(::link(picture.c_str(), (dir.path() + name).c_str()), 0) << name;
  }

  const RunResult run = RunProcess({REELJOIN_PROGRAM, dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out.substr(run.out.size() > 300 ? run.out.size() - 300 : 0);
  const std::string movie = dir / "movie.avi";
  {
    std::FILE* file = std::fopen(movie.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    Bytes head(12);
    ASSERT_EQ(std::fread(head.data(), 1, head.size(), file), head.size());
    const std::uint64_t second = 8 + std::uint64_t{U32At(head, 4)};
    ASSERT_EQ(::fseeko(file, static_cast<off_t>(second), SEEK_SET), 0);
    ASSERT_EQ(std::fread(head.data(), 1, head.size(), file), head.size());
    std::fclose(file);
    EXPECT_EQ(FourccAt(head, 0), "RIFF");
    EXPECT_EQ(FourccAt(head, 8), "AVIX") << "the movie continues in a second part";
  }

  const RunResult probed = RunProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                       "-show_entries", "stream=width,height,nb_read_frames", "-of", "csv=p=0", movie});
  EXPECT_EQ(probed.status, 0) << probed.err;
  EXPECT_EQ(probed.out, "1920,1080," + std::to_string(kFrames) + "\n");

  const std::size_t frame_size = std::size_t{kWidth} * kHeight * 3;
  // ffmpeg: the first and last frame of each part.
  const std::vector<int> picked{0, kFirstPartFrames - 1, kFirstPartFrames, kFrames - 1};
  std::string select;
  for (int k : picked) select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(k) + ")";
  std::size_t next = 0;
  const int ffmpeg = StreamOutput({"ffmpeg", "-v", "error", "-i", movie, "-vf", "select=" + select, "-vsync", "0", "-f",
                                   "rawvideo", "-pix_fmt", "bgr24", "-"},
                                  frame_size, [&](const Bytes& frame) {
                                    if (next < picked.size()) {
                                      EXPECT_EQ(frame, expected[PictureOf(picked[next])])
                                          << "ffmpeg, frame " << picked[next];
                                    }
                                    ++next;
                                  });
  EXPECT_EQ(ffmpeg, 0);
  EXPECT_EQ(next, picked.size());

  // GStreamer: every frame.
  int frame = 0;
  const int gst = StreamOutput({"gst-launch-1.0", "-q", "filesrc", "location=" + movie, "!", "avidemux", "!",
                                "videoconvert", "!", "video/x-raw,format=BGR", "!", "fdsink", "fd=1"},
                               frame_size, [&](const Bytes& got) {
                                 if (frame < kFrames && got != expected[PictureOf(frame)]) {
                                   ADD_FAILURE() << "GStreamer, frame " << frame;
                                 }
                                 ++frame;
                               });
  EXPECT_EQ(gst, 0);
  EXPECT_EQ(frame, kFrames);
}

}  // namespace
}  // namespace reeljoin::test
