// Motion blur with its peers: real POV-Ray renders through real GNU parallel,
// each blurred frame held against POV-Ray's own renders at the sub-frame
// clocks, which the test names itself and averages in linear light by the
// sRGB curve POV-Ray 3.7 writes its images with.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace reelrender {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// A ball that crosses the picture as the clock goes from 0 to 1.
constexpr char kSweepScene[] =
    "#version 3.7;\n"
    "global_settings { assumed_gamma 1.0 }\n"
    "camera { location <0, 1, -4> look_at <0, 0.5, 0> }\n"
    "light_source { <-3, 6, -4> color rgb 1 }\n"
    "plane { y, 0 pigment { checker color rgb 0.9 color rgb <0.2, 0.3, 0.5> } }\n"
    "sphere { <3 * clock - 1.5, 0.6, 0>, 0.35 pigment { color rgb <1, 0.4, 0.1> } }\n";

// --frames 1-3 --clock 0,1: the frames' clocks 0, 0.5 and 1, clock_delta
// 0.5; --motion-blur 4 --shutter 0.8: an open time of 0.4 around each, whose
// four quarters' middles lie at these offsets.
constexpr double kFrameClocks[] = {0, 0.5, 1};
constexpr double kOffsets[] = {-0.15, -0.05, 0.05, 0.15};

double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double LinearToSrgb(double l) { return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055; }

// An image's samples from 0 to 1, read by ffmpeg at 16 bits.
std::vector<double> Samples(const std::string& image, int bits) {
  const std::string bytes = test::DecodedPixels(image, bits == 16 ? "rgb48be" : "rgb24");
  std::vector<double> samples;
  if (bits == 16) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      samples.push_back((static_cast<unsigned char>(bytes[i]) * 256 + static_cast<unsigned char>(bytes[i + 1])) /
                        65535.0);
    }
  } else {
    for (const char byte : bytes) samples.push_back(static_cast<unsigned char>(byte) / 255.0);
  }
  return samples;
}

class MotionBlurPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::OnPath("povray")) GTEST_SKIP() << "POV-Ray (povray) is not installed";
    if (!test::OnPath("parallel")) GTEST_SKIP() << "GNU parallel (parallel) is not installed";
    if (!test::OnPath("ffmpeg")) GTEST_SKIP() << "ffmpeg, which decodes the images, is not installed";
    realPovray_ = test::FindOnPath("povray");
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "shot");
    // Counts POV-Ray's starts; for a scene whose name has "hold" in it, the
    // third sub-frame of 4 writes a partial temporary image and POV-Ray's
    // render state beside it, marks its frame held and waits for the file
    // "go" (or for the test's folder to go, or two minutes), then renders.
    test::WriteScript(dir_ / "bin/povray",
                      "#!/bin/sh\n"
                      "echo >> " +
                          test::quoted(dir_ / "starts") +
                          "\n"
                          "case \"$1$*\" in *hold*blur3of4*)\n"
                          "  for a in \"$@\"; do case $a in +O*) out=${a#+O\\\"}; out=${out%\\\"};;\n"
                          "    +SF*) frame=${a#+SF};; esac; done\n"
                          "  out=${out%.*}$frame.${out##*.}\n"
                          "  printf 'half an image' > \"$out\"; printf 'state' > \"${out%.*}.pov-state\"\n"
                          "  touch " +
                          test::quoted(dir_ / "held") +
                          "-$frame\n"
                          "  waited=0\n"
                          "  while [ ! -e " +
                          test::quoted(dir_ / "go") +
                          " ]; do\n"
                          "    [ -d " +
                          test::quoted(dir_ / "bin") +
                          " ] && [ $waited -lt 2400 ] || exit 1\n"
                          "    waited=$((waited + 1)); sleep 0.05\n"
                          "  done;;\n"
                          "esac\n"
                          "exec " +
                          test::quoted(realPovray_) + " \"$@\"\n");
    test::WriteText(dir_ / "shot/sweep.pov", kSweepScene);
  }

  std::size_t starts() const {
    if (!test::exists(dir_ / "starts")) return 0;
    return test::ReadText(dir_ / "starts").size();
  }

  test::Invocation invocation(Args extra, const std::string& scene = "sweep.pov") const {
    Args args = {"--size", "32x24", "--frames", "1-3", "--motion-blur", "4", "--shutter", "0.8", "shot/" + scene};
    args.insert(args.end(), extra.begin(), extra.end());
    return test::Invocation{args, dir_.path(), {}, dir_ / "bin"};
  }
  test::Output render(Args extra) const { return test::run(invocation(std::move(extra))); }

  // POV-Ray's own still of the scene at `clock`, 16 bits a sample, into
  // `image`.
  void own_render(double clock, const std::string& image) const {
    char clockOption[64];
    std::snprintf(clockOption, sizeof clockOption, "+K%.17g", clock);
    const int status =
        test::shell("cd " + test::quoted(dir_ / "shot") + " && " + test::quoted(realPovray_) + " +Isweep.pov " +
                    test::quoted("+O" + image) + " +W32 +H24 -D +FN16 " + clockOption + " > /dev/null 2>&1");
    ASSERT_EQ(status, 0) << "POV-Ray could not render the scene at clock " << clock;
  }

  // For each frame, the linear-light mean of POV-Ray's own renders at its
  // sub-frame clocks, as stored values from 0 to 1; and the own render at
  // the frame's clock itself.
  void own_means() {
    for (const double clock : kFrameClocks) {
      std::vector<double> sum;
      for (const double offset : kOffsets) {
        const std::string image = dir_ / "own.png";
        own_render(clock + offset, image);
        const std::vector<double> samples = Samples(image, 16);
        sum.resize(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) sum[i] += SrgbToLinear(samples[i]);
      }
      for (double& sample : sum) sample = LinearToSrgb(sample / 4);
      means_.push_back(sum);
      own_render(clock, dir_ / "own.png");
      sharp_.push_back(Samples(dir_ / "own.png", 16));
    }
    fs::remove(dir_ / "own.png");
  }

  // Frame `k` (1 to 3) lies within one level of its mean, and is blurred:
  // somewhere off the sharp render by more than a few levels.
  void expect_blurred_frame(std::size_t k, const std::string& image, int bits) {
    const double levels = bits == 16 ? 65535 : 255;
    const std::vector<double> got = Samples(image, bits);
    const std::vector<double>& mean = means_[k - 1];
    ASSERT_EQ(got.size(), mean.size()) << image;
    std::size_t off = 0;
    double blurred = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (std::abs(got[i] * levels - std::round(mean[i] * levels)) > 1) ++off;
      blurred = std::max(blurred, std::abs(got[i] - sharp_[k - 1][i]));
    }
    EXPECT_EQ(off, 0u) << image << ": samples more than one level from the mean of POV-Ray's renders";
    EXPECT_GT(blurred, 0.05) << image << " is not blurred";
  }

  test::TempDir dir_;
  std::string realPovray_;
  std::vector<std::vector<double>> means_;
  std::vector<std::vector<double>> sharp_;
};

// Each frame, in every format, is the linear-light mean of POV-Ray's renders
// at its sub-frame clocks, one POV-Ray start a sub-frame, and only the
// frames are left.
TEST_F(MotionBlurPeerTest, EachFrameIsTheLinearMeanOfPovRaysRendersAtTheSubFrameClocks) {
  own_means();
  struct Case {
    Args options;
    const char* extension;
    int bits;
  };
  const Case cases[] = {
      {{}, ".png", 8},
      {{"--format", "tga-rle"}, ".tga", 8},
      {{"--", "+FN16"}, ".png", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "png" : c.options.back());
    for (const std::string& file : test::FilesBelow(dir_ / "shot")) {
      if (file != "sweep.pov") fs::remove(dir_ / ("shot/" + file));
    }
    fs::remove(dir_ / "starts");
    const test::Output output = render(c.options);
    ASSERT_EQ(output.status, 0) << output.err;
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(starts(), 12u);
    const std::string ext = c.extension;
    EXPECT_EQ(test::FilesBelow(dir_ / "shot"),
              (std::vector<std::string>{"sweep.pov", "sweep1" + ext, "sweep2" + ext, "sweep3" + ext}));
    for (std::size_t k = 1; k <= 3; ++k) {
      expect_blurred_frame(k, dir_ / ("shot/sweep" + std::to_string(k) + ext), c.bits);
    }
    if (ext == ".png") {
      // The IHDR's bit depth.
      EXPECT_EQ(static_cast<int>(test::ReadText(dir_ / "shot/sweep1.png").at(24)), c.bits);
    }
  }
}

// A rerun keeps the finished frames and the sub-frames of an unfinished one
// that are there, renders only the missing sub-frames, and --movie joins the
// blurred frames.
TEST_F(MotionBlurPeerTest, ARerunRendersOnlyTheMissingSubFramesAndJoinsTheBlurredFrames) {
  if (!test::OnPath("ffprobe")) GTEST_SKIP() << "ffprobe, which reads the movie, is not installed";
  own_means();
  const test::Output first = render({});
  ASSERT_EQ(first.status, 0) << first.err;
  // Frame 2 unfinished: two of its sub-frames there (POV-Ray's own at their
  // clocks), two not.
  fs::remove(dir_ / "shot/sweep2.png");
  own_render(kFrameClocks[1] + kOffsets[0], dir_ / "shot/.sweep2.blur1of4.png");
  own_render(kFrameClocks[1] + kOffsets[1], dir_ / "shot/.sweep2.blur2of4.png");
  fs::remove(dir_ / "starts");
  const test::Output rerun = render({"--movie", "shot/film"});
  ASSERT_EQ(rerun.status, 0) << rerun.err;
  EXPECT_EQ(starts(), 2u) << "only sub-frames 3 and 4 of frame 2";
  expect_blurred_frame(2, dir_ / "shot/sweep2.png", 8);
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"),
            (std::vector<std::string>{"film.avi", "sweep.pov", "sweep1.png", "sweep2.png", "sweep3.png"}));
  std::string frames;
  for (const char* image : {"sweep1.png", "sweep2.png", "sweep3.png"}) {
    frames += test::DecodedPixels(dir_ / ("shot/" + std::string(image)));
  }
  EXPECT_EQ(test::DecodedPixels(dir_ / "shot/film.avi"), frames);
}

// On one job slot the 12 sub-frames go in jobs of several (frame_groups.h:
// sub-frames 1 to 6, 7 to 9, then one a job): each keeps its own clocks, so
// every frame has the same pixels as when each sub-frame is a job of its own
// (12 slots), and a frame is combined as soon as its sub-frames are there:
// frame 3's first sub-frame, in the second job, waits (up to a minute) for
// frame 1, whose sub-frames the first job rendered.
TEST_F(MotionBlurPeerTest, JobsOfSeveralSubFramesKeepTheirClocksAndCombineAsTheRunGoes) {
  const test::Output oneAJob = render({"--jobs", "12"});
  ASSERT_EQ(oneAJob.status, 0) << oneAJob.err;
  std::vector<std::string> frames;
  for (const char* image : {"sweep1.png", "sweep2.png", "sweep3.png"}) {
    frames.push_back(test::ReadText(dir_ / ("shot/" + std::string(image))));
    fs::remove(dir_ / ("shot/" + std::string(image)));
  }
  fs::remove(dir_ / "starts");
  fs::create_directories(dir_ / "waiting");
  test::WriteScript(dir_ / "waiting/povray",
                    "#!/bin/sh\n"
                    "case \"$*\" in *blur1of4*+SF3*)\n"
                    "  waited=0; while [ ! -e sweep1.png ] && [ $waited -lt 1200 ]; do waited=$((waited + 1)); "
                    "sleep 0.05; done\n"
                    "  [ -e sweep1.png ] && touch " +
                        test::quoted(dir_ / "combined-early") +
                        ";;\n"
                        "esac\n"
                        "exec " +
                        test::quoted(dir_ / "bin/povray") + " \"$@\"\n");
  test::Invocation grouped = invocation({"--jobs", "1"});
  grouped.pathFirst = dir_ / "waiting";
  const test::Output output = test::run(grouped);
  ASSERT_EQ(output.status, 0) << output.err;
  EXPECT_EQ(output.err, "");
  EXPECT_EQ(starts(), 12u);
  EXPECT_TRUE(test::exists(dir_ / "combined-early")) << "frame 1 was not combined before frame 3 rendered";
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"),
            (std::vector<std::string>{"sweep.pov", "sweep1.png", "sweep2.png", "sweep3.png"}));
  for (std::size_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(test::ReadText(dir_ / ("shot/sweep" + std::to_string(k) + ".png")), frames[k - 1]) << "frame " << k;
  }
}

// Interrupted, a blurred run leaves no half image and no render state, and
// keeps the sub-frames rendered, of frames not finished too; the next run
// renders only the rest.
TEST_F(MotionBlurPeerTest, AnInterruptedRunKeepsItsRenderedSubFrames) {
  fs::rename(dir_ / "shot/sweep.pov", dir_ / "shot/sweep-hold.pov");
  const test::Invocation first = invocation({"--jobs", "2"}, "sweep-hold.pov");
  const pid_t child = test::start(first);
  // Two slots, 12 sub-frames: jobs of three (frame_groups.h), the first
  // frame 1's first and third and frame 2's first, the second frame 1's
  // second and fourth and frame 2's second. The first holds at frame 1's
  // third while the second ends, then frame 2's third, a job of its own,
  // holds the other slot.
  const auto held = [this] { return test::exists(dir_ / "held-1") && test::exists(dir_ / "held-2"); };
  for (int i = 0; i < 12000 && !held(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(held()) << "the held sub-frames never started";
  ASSERT_EQ(::kill(child, SIGINT), 0);
  const test::Output stopped = test::finish(child, first);
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.err.find("reelrender: interrupted: 4 of 12 sub-frames rendered"), std::string::npos) << stopped.err;
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"),
            (std::vector<std::string>{".sweep-hold1.blur1of4.png", ".sweep-hold1.blur2of4.png",
                                      ".sweep-hold1.blur4of4.png", ".sweep-hold2.blur2of4.png", "sweep-hold.pov"}));

  test::WriteText(dir_ / "go", "");
  fs::remove(dir_ / "starts");
  const test::Output resumed = test::run(invocation({"--jobs", "2"}, "sweep-hold.pov"));
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(starts(), 8u);
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"),
            (std::vector<std::string>{"sweep-hold.pov", "sweep-hold1.png", "sweep-hold2.png", "sweep-hold3.png"}));
  fs::copy_file(dir_ / "shot/sweep-hold.pov", dir_ / "shot/sweep.pov");
  own_means();
  for (std::size_t k = 1; k <= 3; ++k) {
    expect_blurred_frame(k, dir_ / ("shot/sweep-hold" + std::to_string(k) + ".png"), 8);
  }
}

}  // namespace
}  // namespace reelrender
