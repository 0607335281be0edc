/*
 * Checks motion blur from the command line to the finished frame: options become a sub-frame count
 * and shutter, each frame is planned as several hidden sub-frames with shifted clocks, and their
 * images are averaged in linear light into one frame. The early tests compare planned names,
 * clocks and sample values with literal results. The fixture tests write small 16-bit PNGs where
 * POV-Ray would have put its sub-frames, then combine them directly or by feeding in growing
 * progress files. PlanFrames has to succeed first, since sub-frames are derived from a planned
 * frame and jobs are handed around as pointers to frames. The last test checks how sub-frame
 * events show up on the report page.
 */
#include "reelrender/motion_blur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "reelrender/image_check.h"
#include "reelrender/report.h"
#include "suite/png_write.h"
#include "test_support.h"

namespace reelrender {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Samples = std::vector<std::uint16_t>;

// The flag matters beside the gamma number: with true the samples follow the sRGB curve, while
// {false, 45455} is a plain power curve. Black and white in equal parts give 188 with the first
// and 186 with the second.
constexpr suite::PngLight kSrgb{true, 45455};  // what POV-Ray 3.7 writes

RenderRequest Request(ImageFormat format, Args povrayOptions) {
  RenderRequest request;
  request.format = format;
  request.povrayOptions = std::move(povrayOptions);
  return request;
}

TEST(MotionBlurOptions, AcceptedValues) {
  struct Case {
    Args args;
    std::uint32_t subFrames;
    double shutter;
  };
  // Both spellings of the option are taken, the order of options is free, and the shutter is 0.5
  // when not given. The last row multiplies out to 25000 frames of 4 sub-frames.
  const Case cases[] = {
      {{"--frames", "1-4", "--motion-blur", "2"}, 2, 0.5},
      {{"--frames", "1-4", "--motion-blur=64", "--shutter", "1"}, 64, 1.0},
      {{"--shutter", ".25", "--motion-blur", "8", "--frames", "1-4"}, 8, 0.25},
      {{"--frames", "5-5", "--cyclic", "--motion-blur", "3"}, 3, 0.5},
      {{"--frames", "1-25000", "--motion-blur", "4"}, 4, 0.5},  // 100000 renders
  };
  for (const Case& c : cases) {
    Args args = c.args;
    args.push_back("spin.pov");
    const CommandLine line = ParseCommandLine(args);
    ASSERT_EQ(line.action, CommandLine::Action::Render) << line.problem;
    ASSERT_TRUE(line.request.motionBlur.has_value());
    EXPECT_EQ(line.request.motionBlur->subFrames, c.subFrames);
    EXPECT_DOUBLE_EQ(line.request.motionBlur->shutter, c.shutter);
  }
  EXPECT_FALSE(ParseCommandLine({"--frames", "1-4", "spin.pov"}).request.motionBlur.has_value());
}

// The open time is clock_delta times the shutter, cut into equal slices with one sub-frame at the
// middle of each. First case: 0.5 * 0.8 = 0.4 open, four slices of 0.1, so the middles lie at
// -0.15, -0.05, 0.05 and 0.15 around the frame's own clock. An odd count puts one sub-frame
// exactly on the frame.
TEST(MotionBlur, SubFrameClocksSpreadOverTheOpenShutterAroundTheFrame) {
  struct Case {
    ClockAnimation animation;
    MotionBlur blur;
    double clockDelta;
    std::vector<double> offsets;
  };
  const Case cases[] = {
      {{1, 3, "0", "1"}, {4, 0.8}, 0.5, {-0.15, -0.05, 0.05, 0.15}},
      {{1, 2, "-1", "1"}, {5, 0.5}, 2, {-0.4, -0.2, 0, 0.2, 0.4}},
      // Cyclic: clock_delta is a step of LAST - FIRST + 1.
      {{0, 9, "0", "360", true}, {3, 1}, 36, {-12, 0, 12}},
      {{5, 5, "0", "1", true}, {2, 0.5}, 1, {-0.125, 0.125}},
      {{1, 12, "0", "11"}, {2, 0.5}, 1, {-0.125, 0.125}},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ClockDelta(c.animation), c.clockDelta);
    const std::vector<double> offsets = SubFrameOffsets(c.animation, c.blur);
    ASSERT_EQ(offsets.size(), c.offsets.size());
    // A tolerance, because decimal fractions such as 0.15 have no exact double and the result
    // depends on the order of the arithmetic.
    for (std::size_t i = 0; i < offsets.size(); ++i) EXPECT_NEAR(offsets[i], c.offsets[i], 1e-12) << i;
  }
  struct Shift {
    const char* clock;
    double offset;
    const char* shifted;
  };
  // The clock goes in and comes out as text, so the sum must be written with enough digits to read
  // back as the same double, yet without needless ones: 1e3 + 2.5 is "1002.5".
  const Shift shifts[] = {
      {"0", -0.15, "-0.15"},
      {"1e3", 2.5, "1002.5"},
      {"-1.5", 0, "-1.5"},
      {".25", 0.0625, "0.3125"},
      {"0.1", 0.2, "0.30000000000000004"},  // the double 0.1 + 0.2 is, read back exactly
  };
  for (const Shift& s : shifts) EXPECT_EQ(ShiftedClock(s.clock, s.offset), s.shifted) << s.clock;
}

TEST(MotionBlur, SubFramesAreHiddenBesideTheFrameWithTheirOwnClocks) {
  test::TempDir dir;
  fs::create_directories(dir / "shot");
  test::WriteText(dir / "shot/spin.pov", "");
  RenderRequest request;
  request.scenes = {dir / "shot/spin.pov"};
  request.animation = ClockAnimation{1, 12, "0", "11"};
  request.motionBlur = MotionBlur{4, 0.5};
  const PlanResult planned = PlanFrames(request);
  ASSERT_TRUE(planned.plan) << planned.problem;
  // Frames are numbered from 1 here, so index 6 is frame 7; likewise subFrames[1] below is the one
  // named "2of4".
  const Frame& frame = planned.plan->frames[6];
  const std::vector<Frame> subFrames = PlanSubFrames(request, frame);
  ASSERT_EQ(subFrames.size(), 4u);
  const Frame& sub = subFrames[1];
  const fs::path shot = fs::path(dir / "shot");
  EXPECT_EQ(sub.imageName, ".spin07.blur2of4.png");
  EXPECT_EQ(sub.imagePath, shot / ".spin07.blur2of4.png");
  // The output name given to POV-Ray has no frame number, because POV-Ray adds it itself in an
  // animation. With 12 as the last frame it is padded to two digits, which gives the "part07" of
  // tempName, tempStem and statePath.
  EXPECT_EQ(sub.povrayOutput, ".spin.blur2of4.part.png");
  EXPECT_EQ(sub.tempName, ".spin.blur2of4.part07.png");
  EXPECT_EQ(sub.tempStem, ".spin.blur2of4.part07");
  EXPECT_EQ(sub.statePath, shot / ".spin.blur2of4.part07.pov-state");
  // Unlike the images, the logs have no leading dot, so they stay visible to the user.
  EXPECT_EQ(sub.logPath, shot / "spin07.blur2of4.log");
  EXPECT_EQ(sub.spareLogPath, shot / "spin07.blur2of4.reelrender.log");
  EXPECT_EQ(sub.shownLog, dir / "shot/spin07.blur2of4.log");
  EXPECT_EQ(sub.relativeImage, "./.spin07.blur2of4.png");
  EXPECT_EQ(sub.relativeScene, frame.relativeScene);
  // Sub-frames keep the number of their frame; what tells them apart in the render is the clock.
  EXPECT_EQ(sub.clockFrame, 7u);
  EXPECT_EQ(sub.shownFrame, dir / "shot/spin.pov, frame 7, sub-frame 2 of 4");
  // clock_delta 1, open 0.5: offsets -0.1875, -0.0625, 0.0625, 0.1875.
  EXPECT_EQ(subFrames[0].initialClock, "-0.1875");
  // Both ends of the clock range move by the same offset, 11 - 0.1875 = 10.8125, so clock_delta
  // stays 1 and frame 7 lands at 6 - 0.1875 = 5.8125.
  EXPECT_EQ(subFrames[0].finalClock, "10.8125");
  EXPECT_EQ(sub.initialClock, "-0.0625");
  EXPECT_EQ(sub.finalClock, "10.9375");
  EXPECT_EQ(subFrames[3].initialClock, "0.1875");

  // Sub-frames are 16-bit PNG whatever format the frame is asked in. +FN16 goes after the user's
  // options, since a later +FN overrides an earlier one.
  const RenderRequest jobs = SubFrameRequest(Request(ImageFormat::Tga, {"+Q9"}));
  EXPECT_EQ(jobs.format, ImageFormat::Png);
  EXPECT_EQ(jobs.povrayOptions, (Args{"+Q9", "+FN16"}));
}

TEST(MotionBlur, FramesKeepTheDepthPovRayWouldWrite) {
  struct Case {
    ImageFormat format;
    Args options;
    int bits;
  };
  // The last +FN decides, in either letter case. A bare +FN means 8 bits, 12 is raised to 16, and
  // the TGA formats stay at 8 even with +FN16.
  const Case cases[] = {
      {ImageFormat::Png, {}, 8},
      {ImageFormat::Png, {"+Q9", "+FN16"}, 16},
      {ImageFormat::Png, {"+fn16"}, 16},
      {ImageFormat::Png, {"+FN12"}, 16},
      {ImageFormat::Png, {"+FN16", "+FN8"}, 8},
      {ImageFormat::Png, {"+FN"}, 8},
      {ImageFormat::Tga, {"+FN16"}, 8},
      {ImageFormat::TgaRle, {}, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameBits(Request(c.format, c.options)), c.bits);
  }
}

// Literal values: each line's samples of four sub-frames, and their mean
// taken by hand through the curve (sRGB: 0 and 1 average to linear 0.5,
// stored as 0.7354). 22884 is POV-Ray's 16-bit value of linear 0.1, which it
// writes as 89 at 8 bits.
TEST(MotionBlur, TheMeanIsTakenInLinearLight) {
  struct Case {
    suite::PngLight light;
    std::vector<std::uint16_t> subFrames;  // one sample of each
    // The expected mean at 8 and at 16 bits, both taken from the same sum. 39178 / 257 is about
    // 152.4, hence 152 beside it.
    std::uint16_t eight;
    std::uint16_t sixteen;
  };
  const Case cases[] = {
      {kSrgb, {0, 65535, 0, 65535}, 188, 48192},  // a plain mean would be 128
      {kSrgb, {22884, 22884, 22884, 22884}, 89, 22884},
      {kSrgb, {1000, 30000, 50000, 50000}, 152, 39178},
      {kSrgb, {100, 200, 300, 400}, 1, 250},                // sRGB's straight part
      {{}, {0, 65535, 0, 65535}, 188, 48192},               // no chunk: POV-Ray's sRGB
      {{false, 45455}, {0, 65535, 0, 65535}, 186, 47823},   // gamma 2.2
      {{false, 100000}, {0, 65535, 0, 65535}, 128, 32768},  // linear
  };
  for (const Case& c : cases) {
    // One sample per image; each Add is one sub-frame. Mean is then asked twice, so reading a
    // result must leave the sum as it was.
    LinearMean mean(1, c.light);
    for (const std::uint16_t sample : c.subFrames) mean.Add(Samples{sample});
    EXPECT_EQ(mean.Mean(8), Samples{c.eight}) << c.subFrames[2];
    EXPECT_EQ(mean.Mean(16), Samples{c.sixteen}) << c.subFrames[2];
  }
}

// Two frames of 2x1 pixels with four sub-frames each, in a fresh directory for each test. The size
// has to agree with the images written below, because combining refuses an image of another size.
class CombineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteText(dir_ / "spin.pov", "");
    request_.scenes = {dir_ / "spin.pov"};
    request_.width = 2;
    request_.height = 1;
    request_.animation = ClockAnimation{1, 2};
    request_.motionBlur = MotionBlur{4};
  }

  // Frame 1's sub-frames, each 2x1 pixels of the samples given.
  void write_sub_frames(const std::vector<Samples>& images) {
    planned_ = PlanFrames(request_);
    ASSERT_TRUE(planned_.plan) << planned_.problem;
    subFrames_ = PlanSubFrames(request_, planned_.plan->frames[0]);
    for (std::size_t i = 0; i < images.size(); ++i) {
      test::WriteText(subFrames_[i].imagePath, suite::EncodePng(2, 1, images[i], 16, kSrgb));
    }
  }

  // Frames 1 and 2 blurred, each sub-frame's image written (2x1 pixels of
  // kSubFrames in turn) after it was planned as a job; null when not so.
  std::unique_ptr<BlurredFrames> blur_two_frames();

  // Null when the file cannot be opened; otherwise what the decoder makes of it. The file is
  // closed on return either way it goes.
  std::optional<suite::PngSamples> read(const fs::path& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (file == nullptr) return std::nullopt;
    return suite::ReadPngSamples(file.get());
  }

  test::TempDir dir_;
  RenderRequest request_;
  PlanResult planned_;
  std::vector<Frame> subFrames_;
};

// Each row is one sub-frame, two pixels of red, green and blue; the mean runs down a column. The
// columns with 22884, 1000 and 100 on top, and the one alternating 0 and 65535, repeat sRGB cases
// of TheMeanIsTakenInLinearLight, so the same results are expected.
const std::vector<Samples> kSubFrames = {
    {0, 22884, 1000, 65535, 100, 0},
    {65535, 22884, 30000, 65535, 200, 0},
    {0, 22884, 50000, 65535, 300, 0},
    {65535, 22884, 50000, 65535, 400, 0},
};

// Gives null instead of asserting, since gtest's ASSERT macros need a function that returns void.
// The plan is kept in planned_ because the frames are passed on as pointers into it and the tests
// look at them afterwards.
std::unique_ptr<BlurredFrames> CombineTest::blur_two_frames() {
  planned_ = PlanFrames(request_);
  if (!planned_.plan) return nullptr;
  auto blurred = std::make_unique<BlurredFrames>(
      request_, std::vector<const Frame*>{&planned_.plan->frames[0], &planned_.plan->frames[1]},
      fs::file_time_type::min());
  const std::vector<const Frame*>& jobs = blurred->Jobs();
  if (jobs.size() != 8) return nullptr;  // a sub-frame there before
  // Two frames of four sub-frames: jobs 0 to 3 belong to frame 1 and 4 to 7 to frame 2, and i % 4
  // gives both frames the same four images.
  for (std::size_t i = 0; i < 8; ++i)
    test::WriteText(jobs[i]->imagePath, suite::EncodePng(2, 1, kSubFrames[i % 4], 16, kSrgb));
  return blurred;
}

TEST_F(CombineTest, TheFrameIsWrittenInTheAskedFormatAndTheSubFramesGo) {
  struct Case {
    ImageFormat format;
    Args options;
    Samples expected;  // as ReadPngSamples gives them, 16 bits
  };
  // An 8-bit value v reads back as v * 257 at 16 bits, so 255 becomes 65535 and 188 becomes 48316.
  // The TGA rows have no samples here, as their bytes are checked separately.
  const Case cases[] = {
      {ImageFormat::Png, {}, {188 * 257, 89 * 257, 152 * 257, 65535, 257, 0}},
      {ImageFormat::Png, {"+FN16"}, {48192, 22884, 39178, 65535, 250, 0}},
      {ImageFormat::Tga, {}, {}},
      {ImageFormat::TgaRle, {}, {}},
  };
  for (const Case& c : cases) {
    request_.format = c.format;
    request_.povrayOptions = c.options;
    // Written anew for each case, since a successful combination deletes the sub-frames.
    write_sub_frames(kSubFrames);
    const Frame& frame = planned_.plan->frames[0];
    EXPECT_EQ(CombineSubFrames(request_, frame, subFrames_), "");
    EXPECT_TRUE(IsCompleteImage(frame.imagePath, c.format, 2, 1)) << frame.imageName;
    if (c.format == ImageFormat::Png) {
      const std::optional<suite::PngSamples> png = read(frame.imagePath);
      ASSERT_TRUE(png.has_value());
      EXPECT_EQ(png->rgb, c.expected);
      EXPECT_EQ(png->light, kSrgb);
    } else {
      // 18 bytes of header, then blue, green, red of the top row's pixels.
      const std::string tga = test::ReadText(frame.imagePath);
      // Only the uncompressed format: run-length packets put count bytes between the pixels, so
      // fixed offsets would not hold.
      if (c.format == ImageFormat::Tga) {
        // 0x98, 'Y' and 0xBC are 152, 89 and 188, the first pixel's blue, green and red; then 0, 1
        // and 255. The braces build the string byte by byte, so the zero does not end it.
        EXPECT_EQ(tga.substr(18, 6), (std::string{'\x98', 'Y', '\xBC', 0, 1, '\xFF'}));
      }
    }
    for (const Frame& sub : subFrames_) EXPECT_FALSE(test::exists(sub.imagePath)) << sub.imageName;
    // The whole listing is compared, so a temporary file left behind would fail the test too.
    EXPECT_EQ(test::FilesBelow(dir_.path()), (std::vector<std::string>{"spin.pov", frame.imageName}));
    fs::remove(frame.imagePath);
  }
}

TEST_F(CombineTest, ASubFrameThatDoesNotDecodeLeavesTheFrameAsItWas) {
  write_sub_frames(kSubFrames);
  const Frame& frame = planned_.plan->frames[0];
  // Stands for an image of an earlier run. It must survive a failed combination, so nothing may
  // replace it before the third sub-frame has been found damaged.
  test::WriteText(frame.imagePath, "earlier");
  std::string damaged = test::ReadText(subFrames_[2].imagePath);
  // A PNG ends with a 12-byte IEND chunk, and the chunk before that ends with a 4-byte CRC. The
  // twentieth byte from the end is therefore in that chunk's data, and the flipped bit no longer
  // agrees with the CRC.
  damaged[damaged.size() - 20] ^= 0x40;
  test::WriteText(subFrames_[2].imagePath, damaged);
  EXPECT_EQ(CombineSubFrames(request_, frame, subFrames_), subFrames_[2].shownImage + " does not decode whole");
  EXPECT_EQ(test::ReadText(frame.imagePath), "earlier");
  for (const Frame& sub : subFrames_) EXPECT_TRUE(test::exists(sub.imagePath)) << sub.imageName;
  // Another size than --size.
  request_.width = 1;
  // The images are still 2x1. Swapping the sides keeps the number of pixels, so a check on the
  // amount of data alone would not notice.
  request_.height = 2;
  write_sub_frames(kSubFrames);
  EXPECT_EQ(CombineSubFrames(request_, frame, subFrames_), subFrames_[0].shownImage + " does not decode whole");
}

// As the run goes: a frame is combined once GNU parallel's job log has a
// whole line of success for each of its sub-frames' jobs; what is left is
// combined at the end, a damaged sub-frame named.
TEST_F(CombineTest, FramesAreCombinedAsTheJobLogShowsTheirSubFramesRendered) {
  const std::unique_ptr<BlurredFrames> blurring = blur_two_frames();
  ASSERT_TRUE(blurring);
  BlurredFrames& blurred = *blurring;
  const Frame& one = planned_.plan->frames[0];
  const Frame& two = planned_.plan->frames[1];
  const std::vector<const Frame*>& jobs = blurred.Jobs();
  const std::string joblog = dir_ / "joblog";
  // One line of the job log: the seventh column is the exit value and the eighth the signal.
  // Sequence numbers count from 1, so number n is jobs[n - 1].
  const auto line = [](int sequence, int exitValue) {
    return std::to_string(sequence) + "\t:\t1767312000.1\t0.5\t0\t0\t" + std::to_string(exitValue) + "\t0\tsh -c ...\n";
  };
  // Twelve characters of job 4's line end within its start time, as if parallel were caught in the
  // middle of writing.
  test::WriteText(joblog, "Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval\tSignal\tCommand\n" + line(1, 0) +
                              line(2, 0) + line(3, 0) + line(4, 0).substr(0, 12));
  blurred.Follow(joblog);
  EXPECT_FALSE(test::exists(one.imagePath)) << "job 4's line is not whole yet";
  // The rest of the cut line arrives together with new ones, so Follow must not have counted the
  // partial line as read. Job 5 fails, and job 8 has no line yet.
  test::WriteText(joblog, test::ReadText(joblog) + line(4, 0).substr(12) + line(5, 1) + line(6, 0) + line(7, 0));
  blurred.Follow(joblog);
  EXPECT_TRUE(IsCompleteImage(one.imagePath, ImageFormat::Png, 2, 1));
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(test::exists(jobs[i]->imagePath)) << i;
  // Combining has deleted this image, but the sub-frame still counts as arrived.
  EXPECT_TRUE(blurred.Arrived(*jobs[0]));
  EXPECT_FALSE(test::exists(two.imagePath)) << "job 5 failed";
  EXPECT_EQ(blurred.CombinedCount(), 1u);
  // At the end, frame 2's sub-frames are all there, one damaged.
  std::string damaged = test::ReadText(jobs[6]->imagePath);
  damaged[damaged.size() - 20] ^= 0x40;
  test::WriteText(jobs[6]->imagePath, damaged);
  EXPECT_EQ(blurred.CombineRest(), std::vector<std::string>{two.shownFrame + ": its sub-frames were not combined: " +
                                                            jobs[6]->shownImage + " does not decode whole"});
  // A missing sub-frame is treated otherwise than a damaged one: its frame is passed over without
  // a message and the count stays at 1.
  fs::remove(jobs[5]->imagePath);
  EXPECT_FALSE(blurred.Arrived(*jobs[5]));
  EXPECT_EQ(blurred.CombineRest(), std::vector<std::string>{}) << "a sub-frame missing: left for the next run";
  EXPECT_EQ(blurred.CombinedCount(), 1u);
}

// In jobs of several frames: a frame is combined once the records'
// frame-ends has a whole line of success ("N 0") for each of its sub-frames,
// whatever tries failed before.
TEST_F(CombineTest, InJobsOfSeveralFramesFramesAreCombinedAsFrameEndsShowsThemRendered) {
  const std::unique_ptr<BlurredFrames> blurring = blur_two_frames();
  ASSERT_TRUE(blurring);
  BlurredFrames& blurred = *blurring;
  const Frame& one = planned_.plan->frames[0];
  const Frame& two = planned_.plan->frames[1];
  const std::vector<const Frame*>& jobs = blurred.Jobs();
  const std::string frameEnds = dir_ / "frame-ends";
  // Sub-frame 3 fails first and its later success lacks the newline, so frame 1 has three whole
  // successes. The numbers count jobs from 1 across both frames, which makes 5 to 8 frame 2's.
  test::WriteText(frameEnds, "frame status\n1 0\n3 1\n2 0\n4 0\n5 1\n3 0");
  blurred.FollowFrameEnds(frameEnds);
  EXPECT_FALSE(test::exists(one.imagePath)) << "sub-frame 3's success is not a whole line yet";
  // The leading newline completes the pending "3 0", and that success outweighs the earlier "3 1".
  test::WriteText(frameEnds, test::ReadText(frameEnds) + "\n6 0\n7 0\n8 0\n");
  blurred.FollowFrameEnds(frameEnds);
  EXPECT_TRUE(IsCompleteImage(one.imagePath, ImageFormat::Png, 2, 1));
  EXPECT_FALSE(test::exists(two.imagePath)) << "sub-frame 5's try failed";
  EXPECT_EQ(blurred.CombinedCount(), 1u);
  // A success may come after those of higher numbers; with it frame 2 has all four and is
  // combined.
  test::WriteText(frameEnds, test::ReadText(frameEnds) + "5 0\n");
  blurred.FollowFrameEnds(frameEnds);
  EXPECT_TRUE(IsCompleteImage(two.imagePath, ImageFormat::Png, 2, 1));
  EXPECT_EQ(blurred.CombinedCount(), 2u);
}

// On the report page a sub-frame stands for its frame: its start and failure
// are the frame's, but the frame is rendered only once it is combined.
TEST(MotionBlur, OnTheReportPageASubFrameStandsForItsFrame) {
  test::TempDir dir;
  test::WriteText(dir / "spin.pov", "");
  RenderRequest request;
  request.scenes = {dir / "spin.pov"};
  request.animation = ClockAnimation{1, 3};
  request.motionBlur = MotionBlur{2};
  const PlanResult planned = PlanFrames(request);
  ASSERT_TRUE(planned.plan) << planned.problem;
  const FramePlan& plan = *planned.plan;
  const std::vector<Frame> one = PlanSubFrames(request, plan.frames[0]);
  const std::vector<Frame> two = PlanSubFrames(request, plan.frames[1]);
  const std::vector<Frame> three = PlanSubFrames(request, plan.frames[2]);
  // The report is built from the plan of three frames, while most events below carry sub-frames,
  // which it has to trace back to their frames.
  Report report(dir / "page.html", request, plan);
  ASSERT_TRUE(report.Begin());
  // The start comes from one sub-frame and the failure from the other. The caption joins them: the
  // machine of the first, then the message of the second without its leading frame name.
  report.Rendering(one[0], "me@render1");
  report.Ended(one[1], one[1].shownFrame + ": failed twice, see spin1.blur2of2.log");
  report.Rendering(two[1], "me@render2");
  // A sub-frame that rendered well does not finish its frame. Frame 2 itself gets no Ended call,
  // so it counts as stopped on the machine last seen.
  report.Rendered(two[1], "me@render2", true);
  report.Ended(two[1], "");
  report.Rendering(three[0], ":");
  report.Rendered(three[0], ":", true);
  // This call passes the frame and not a sub-frame, which is what turns frame 3 to rendered. ":"
  // is GNU parallel's name for the local machine.
  report.Ended(plan.frames[2], "");
  report.Finish(1, false);
  const std::string page = test::ReadText(dir / "page.html");
  EXPECT_NE(page.find(", frame 1</span><br>failed on me@render1: failed twice, see spin1.blur2of2.log</figcaption>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(", frame 2</span><br>not rendered (stopped on me@render2)</figcaption>"), std::string::npos)
      << page;
  EXPECT_NE(page.find(", frame 3</span><br>rendered</figcaption>"), std::string::npos) << page;
  // The total counts frames, not the six sub-frames: frame 1 failed, frame 2 was never combined,
  // frame 3 is done.
  EXPECT_NE(page.find("The run ended: 2 of 3 frames not rendered."), std::string::npos) << page;
}

}  // namespace
}  // namespace reelrender
