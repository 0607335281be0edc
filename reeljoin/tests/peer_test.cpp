// Real peers: ffmpeg decodes the movies, and POV-Ray renders the series
// that reeljoin joins. Each test skips when its tools are absent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_internal.h"
#include "test_support.h"

namespace reeljoin::test {
namespace {

constexpr std::uint16_t kWidth = 8;
constexpr std::uint16_t kHeight = 6;

#define SKIP_WITHOUT(tool)                                   \
  if (!OnPath(tool))                                         \
  GTEST_SKIP() << tool                                       \
               << " is not installed (scripts/install-deps " \
                  "installs it)"

// "width,height,rate,frames" as ffprobe reads the movie's video stream.
std::string probe(const std::string& movie) {
  const RunResult run =
      RunProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                  "stream=width,height,r_frame_rate,nb_read_frames", "-of", "csv=p=0", movie});
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out.substr(0, run.out.find_last_not_of("\n") + 1);
}

// Every frame of the movie, or the one image, as rgb24, top row first.
Bytes DecodeRgb24(const std::string& input, const std::string& raw_output) {
  const RunResult run =
      RunProcess({"ffmpeg", "-v", "error", "-y", "-i", input, "-f", "rawvideo", "-pix_fmt", "rgb24", raw_output});
  EXPECT_EQ(run.status, 0) << run.err;
  return ReadBytes(raw_output);
}

Bytes FrameOf(const Bytes& frames, std::size_t k, std::size_t frame_size) {
  if ((k + 1) * frame_size > frames.size()) return {};
  return Bytes(frames.begin() + static_cast<std::ptrdiff_t>(k * frame_size),
               frames.begin() + static_cast<std::ptrdiff_t>((k + 1) * frame_size));
}

// Widths whose rows of three bytes a pixel are, and are not, a multiple of
// four bytes long: a decoder reads DIB rows padded to four.
class Ffmpeg : public testing::TestWithParam<std::uint16_t> {};

TEST_P(Ffmpeg, PlaysEveryKindOfImageRightSideUp) {
  SKIP_WITHOUT("ffmpeg");
  SKIP_WITHOUT("ffprobe");
  const std::uint16_t width = GetParam();
  const Picture picture = MakePicture(width, kHeight, 3);
  const std::vector<std::pair<std::string, TgaOptions>> images{
      {"raw, bottom-left origin", TgaOptions{}},
      {"raw, top-left origin", TgaOptions{}.WithOrigin(Origin::TopLeft)},
      {"run-length encoded, top-left origin", TgaOptions{}.WithType(10).WithOrigin(Origin::TopLeft)}};
  TempDir dir;
  for (std::size_t k = 0; k < images.size(); ++k) {
    WriteBytes(dir / ("f00000" + std::to_string(k + 1) + ".tga"), MakeTga(picture, images[k].second));
  }
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;

  EXPECT_EQ(probe(dir / "movie.avi"), std::to_string(width) + ",6,2997/100,3");
  const Bytes decoded = DecodeRgb24(dir / "movie.avi", dir / "movie.rgb");
  ASSERT_EQ(decoded.size(), images.size() * width * kHeight * 3);
  for (std::size_t k = 0; k < images.size(); ++k) {
    EXPECT_EQ(FrameOf(decoded, k, std::size_t{width} * kHeight * 3), RgbTopDown(picture)) << images[k].first;
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, Ffmpeg, testing::Values(8, 5, 3));

struct RateProbe {
  std::string name;
  std::string fps;
  std::string probed;  // ffprobe's "r_frame_rate,duration" of the stream
};

void PrintTo(const RateProbe& c, std::ostream* os) { *os << c.fps; }

class FfprobeRate : public testing::TestWithParam<RateProbe> {};

// Three frames at the rate asked for play for three frame times.
TEST_P(FfprobeRate, ReadsTheRateAndTheDuration) {
  SKIP_WITHOUT("ffprobe");
  TempDir dir;
  for (int k = 1; k <= 3; ++k) {
    WriteBytes(dir / ("f00000" + std::to_string(k) + ".tga"), MakeTga(MakePicture(kWidth, kHeight, k)));
  }
  const RunResult run = RunInProcess({"--fps", GetParam().fps, dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  const RunResult probed = RunProcess({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "stream=r_frame_rate,duration", "-of", "csv=p=0", dir / "movie.avi"});
  EXPECT_EQ(probed.status, 0) << probed.err;
  EXPECT_EQ(probed.out, GetParam().probed + "\n");
}

INSTANTIATE_TEST_SUITE_P(Rates, FfprobeRate,
                         testing::Values(RateProbe{"default", "29.97", "2997/100,0.100100"},
                                         RateProbe{"whole", "24", "24/1,0.125000"},
                                         RateProbe{"decimal", "23.976", "2997/125,0.125125"},
                                         RateProbe{"fraction", "30000/1001", "30000/1001,0.100100"},
                                         RateProbe{"slow", "0.5", "1/2,6.000000"}),
                         CaseName());

// A movie of several RIFF parts, the part limit lowered: ffmpeg and
// GStreamer find every frame of every part, in order and right side up.
TEST(OpenDml, EveryPartPlaysInFfmpegAndGstreamer) {
  SKIP_WITHOUT("ffmpeg");
  SKIP_WITHOUT("ffprobe");
  SKIP_WITHOUT("gst-launch-1.0");
  constexpr int kFrames = 40;
  TempDir dir;
  std::vector<Bytes> expected;
  for (int k = 1; k <= kFrames; ++k) {
    const Picture picture = MakePicture(kWidth, kHeight, k);
    char name[32];
    std::snprintf(name, sizeof name, "f%06d.tga", k);
    WriteBytes(dir / name, MakeTga(picture));
    expected.push_back(RgbTopDown(picture));
  }
  // Frames of 144 bytes: 12 in each part of 2000 bytes.
  std::FILE* console = std::tmpfile();
  ASSERT_EQ(RunWithPartLimit({dir / "f000001", dir / "movie"}, console, 2000), 0);
  std::fclose(console);
  const Bytes movie = ReadBytes(dir / "movie.avi");
  ASSERT_EQ(FourccAt(movie, 8 + U32At(movie, 4) + 8), "AVIX") << "the movie has a second part";

  EXPECT_EQ(probe(dir / "movie.avi"), "8,6,2997/100,40");
  const std::size_t frame_size = std::size_t{kWidth} * kHeight * 3;
  const Bytes ffmpeg = DecodeRgb24(dir / "movie.avi", dir / "ffmpeg.rgb");
  const RunResult gst =
      RunProcess({"gst-launch-1.0", "-q", "filesrc", "location=" + dir / "movie.avi", "!", "avidemux", "!",
                  "videoconvert", "!", "video/x-raw,format=RGB", "!", "filesink", "location=" + dir / "gst.rgb"});
  ASSERT_EQ(gst.status, 0) << gst.err;
  const Bytes gstreamer = ReadBytes(dir / "gst.rgb");
  EXPECT_EQ(ffmpeg.size(), kFrames * frame_size);
  EXPECT_EQ(gstreamer.size(), kFrames * frame_size);
  for (std::size_t k = 0; k < kFrames; ++k) {
    EXPECT_EQ(FrameOf(ffmpeg, k, frame_size), expected[k]) << "ffmpeg, frame " << k;
    EXPECT_EQ(FrameOf(gstreamer, k, frame_size), expected[k]) << "GStreamer, frame " << k;
  }
}

// A scene whose ball moves with the clock under a sky brighter at the top,
// so a frame upside down or out of order cannot pass.
const std::string kScene = R"(#version 3.7;
global_settings { assumed_gamma 1.0 }
camera { location <0, 0.5, -4> look_at <0, 0.5, 0> }
light_source { <3, 5, -4> color rgb 1 }
sky_sphere { pigment { gradient y color_map { [0 color rgb <0.1, 0.1, 0.3>] [1 color rgb <0.6, 0.8, 1>] } } }
plane { y, -1 pigment { color rgb <0.8, 0.5, 0.1> } }
sphere { <-1.5 + 3 * clock, 0.8, 0>, 0.6 pigment { color rgb <1, 0.1, 0.1> } }
)";

// Renders the scene's three frames into NAME1 to NAME3 with the format options.
void render(const TempDir& dir, const std::string& name, const std::vector<std::string>& formats) {
  std::vector<std::string> argv{"povray", "+Iscene.pov", "+O" + name, "+W8", "+H6", "-D", "+KFI1", "+KFF3"};
  argv.insert(argv.end(), formats.begin(), formats.end());
  ProcessOptions InDir;
  InDir.workdir = dir.path();
  const RunResult run = RunProcess(argv, InDir);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* complaint : {"Parse Error", "Parse Warning", "Possible Parse Error"}) {
    EXPECT_EQ(run.err.find(complaint), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(complaint), std::string::npos) << run.out;
  }
}

void render(const TempDir& dir, const std::string& name, const std::string& format) {
  render(dir, name, std::vector<std::string>{format});
}

TEST(PovRay, RenderedSeriesPlaysAsRendered) {
  SKIP_WITHOUT("povray");
  SKIP_WITHOUT("ffmpeg");
  SKIP_WITHOUT("ffprobe");
  TempDir dir;
  WriteBytes(dir / "scene.pov", Bytes(kScene.begin(), kScene.end()));
  render(dir, "png", "+FN");
  std::vector<Bytes> rendered;
  for (int k = 1; k <= 3; ++k) {
    const std::string png = "png" + std::to_string(k);
    rendered.push_back(DecodeRgb24(dir / (png + ".png"), dir / (png + ".rgb")));
  }
  ASSERT_NE(rendered[0], rendered[2]) << "the ball does not move";

  // Run-length encoded TGA (+FC) takes the same road in the end-to-end test
  // (tests/e2e/scene-to-movie.sh), which checks its movie the same way.
  render(dir, "raw", "+FT");
  const RunResult run = RunInProcess({dir / "raw1", dir / "raw"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(probe(dir / "raw.avi"), "8,6,2997/100,3");
  const Bytes decoded = DecodeRgb24(dir / "raw.avi", dir / "raw.rgb");
  for (std::size_t k = 0; k < rendered.size(); ++k) {
    EXPECT_EQ(FrameOf(decoded, k, kWidth * kHeight * 3), rendered[k]) << "frame " << k;
  }
  // The PNG render makes the very movie of the TGA render.
  ASSERT_EQ(RunInProcess({dir / "png1", dir / "png"}).status, 0);
  EXPECT_EQ(ReadBytes(dir / "png.avi"), ReadBytes(dir / "raw.avi"));
}

// A kind of PNG series: POV-Ray's own render with `povray` options, turned
// by ImageMagick's convert with `convert` options when they are given, and
// the pixel format in which ffmpeg decodes one image as it is stored.
struct PngKind {
  std::string name;
  std::vector<std::string> povray;
  std::vector<std::string> convert;
  std::string pix_fmt;
  // The scene without its sky, so that +UA leaves the background transparent.
  bool noSky = false;
};

void PrintTo(const PngKind& c, std::ostream* os) { *os << c.name; }

// The decoded samples of one image as the 8-bit RGB a movie frame shows:
// 16-bit samples by their high byte, alpha dropped, grey in all three.
Bytes AsRgb24(const Bytes& samples, const std::string& pix_fmt) {
  struct Layout {
    const char* pix_fmt;
    std::size_t pixelBytes;
    std::size_t channelBytes;
    bool grey;
  };
  static constexpr Layout kLayouts[] = {{"rgb24", 3, 1, false},    {"rgb48be", 6, 2, false}, {"rgba", 4, 1, false},
                                        {"rgba64be", 8, 2, false}, {"gray", 1, 1, true},     {"gray16be", 2, 2, true}};
  for (const Layout& layout : kLayouts) {
    if (pix_fmt != layout.pix_fmt) continue;
    Bytes rgb;
    for (std::size_t at = 0; at + layout.pixelBytes <= samples.size(); at += layout.pixelBytes) {
      for (std::size_t channel = 0; channel < 3; ++channel) {
        rgb.push_back(samples[at + (layout.grey ? 0 : channel * layout.channelBytes)]);
      }
    }
    return rgb;
  }
  ADD_FAILURE() << "no layout for " << pix_fmt;
  return {};
}

class PovRayPng : public testing::TestWithParam<PngKind> {};

// Every kind of PNG series plays as ffmpeg itself decodes its images.
TEST_P(PovRayPng, SeriesPlaysAsItsImagesDecode) {
  const PngKind& kind = GetParam();
  SKIP_WITHOUT("povray");
  SKIP_WITHOUT("ffmpeg");
  if (!kind.convert.empty()) SKIP_WITHOUT("convert");
  TempDir dir;
  std::string scene = kScene;
  if (kind.noSky) scene.erase(scene.find("sky_sphere"), scene.find("plane") - scene.find("sky_sphere"));
  WriteBytes(dir / "scene.pov", Bytes(scene.begin(), scene.end()));
  render(dir, "render", kind.povray);
  std::vector<Bytes> expected;
  for (int k = 1; k <= 3; ++k) {
    const std::string image = dir / ("shot" + std::to_string(k) + ".png");
    const std::string rendered = dir / ("render" + std::to_string(k) + ".png");
    if (kind.convert.empty()) {
      ASSERT_EQ(std::rename(rendered.c_str(), image.c_str()), 0);
    } else {
      std::vector<std::string> argv{"convert", rendered};
      argv.insert(argv.end(), kind.convert.begin(), kind.convert.end());
      argv.push_back(image);
      const RunResult converted = RunProcess(argv);
      ASSERT_EQ(converted.status, 0) << converted.err;
    }
    const RunResult decoded = RunProcess(
        {"ffmpeg", "-v", "error", "-y", "-i", image, "-f", "rawvideo", "-pix_fmt", kind.pix_fmt, dir / "image.raw"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    expected.push_back(AsRgb24(ReadBytes(dir / "image.raw"), kind.pix_fmt));
  }
  ASSERT_NE(expected[0], expected[2]) << "the ball does not move";

  const RunResult run = RunInProcess({dir / "shot1", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  const Bytes decoded = DecodeRgb24(dir / "movie.avi", dir / "movie.rgb");
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(FrameOf(decoded, k, kWidth * kHeight * 3), expected[k]) << "frame " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PovRayPng,
    testing::Values(PngKind{"rgb_8", {"+FN"}, {}, "rgb24"}, PngKind{"rgb_16", {"+FN16"}, {}, "rgb48be"},
                    PngKind{"rgba_8", {"+FN", "+UA"}, {}, "rgba", true},
                    PngKind{"rgba_16", {"+FN16", "+UA"}, {}, "rgba64be", true},
                    PngKind{"grey_8",
                            {"+FN"},
                            {"-colorspace", "Gray", "-define", "png:color-type=0", "-define", "png:bit-depth=8"},
                            "gray"},
                    PngKind{"grey_16",
                            {"+FN16"},
                            {"-colorspace", "Gray", "-define", "png:color-type=0", "-define", "png:bit-depth=16"},
                            "gray16be"},
                    PngKind{"palette", {"+FN"}, {"-define", "png:color-type=3"}, "rgb24"}),
    CaseName());

// ImageMagick's interlaced PNGs of any size, one row high or one pixel wide
// included, play as ffmpeg decodes each image; one whose pixel data's CRC is
// wrong (as in PngSuite's xcsn0g01) stops the run with "Error reading".
TEST(ImageMagick, InterlacedImagesOfAnySizePlayAndADamagedChecksumStops) {
  SKIP_WITHOUT("convert");
  SKIP_WITHOUT("ffmpeg");
  for (const char* size : {"8x1", "1x6", "8x6", "3x2"}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string image = dir / "il000.png";
    const RunResult made =
        RunProcess({"convert", "-size", size, "gradient:red-blue", "-interlace", "PNG", "png24:" + image});
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(ReadBytes(image).at(28), 1) << "ImageMagick wrote no interlaced PNG";
    const RunResult run = RunInProcess({dir / "il000", dir / "il"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(DecodeRgb24(dir / "il.avi", dir / "il.rgb"), DecodeRgb24(image, dir / "il000.rgb"));

    // The CRC of the last IDAT chunk (ImageMagick's text chunks follow it).
    Bytes damaged = ReadBytes(image);
    std::size_t lastCrc = 0;
    for (std::size_t at = 8; at + 12 <= damaged.size(); at += 12 + U32BeAt(damaged, at)) {
      if (FourccAt(damaged, at + 4) == "IDAT") lastCrc = at + 8 + U32BeAt(damaged, at);
    }
    ASSERT_NE(lastCrc, 0u);
    damaged.at(lastCrc) ^= 0x01;
    WriteBytes(image, damaged);
    const RunResult refused = RunInProcess({dir / "il000", dir / "il"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "\nWriting Frame 0\nError reading " + image + " \n");
  }
}

// POV-Ray's alpha output (+UA) is 32-bit TGA, raw and run-length: the movie
// carries the colour bytes as POV-Ray stored them, exactly what ffmpeg
// decodes from each image. Without its sky the scene's background is
// transparent, stored black, so the movie is the very movie of the 24-bit
// render. (That holds without antialiasing, as here: POV-Ray stores a
// partly covered edge pixel's colour unweighted by its alpha, which dropping
// the alpha keeps as stored.)
TEST(PovRay, AlphaRendersPlayAsStored) {
  SKIP_WITHOUT("povray");
  SKIP_WITHOUT("ffmpeg");
  SKIP_WITHOUT("ffprobe");
  TempDir dir;
  std::string scene = kScene;
  scene.erase(scene.find("sky_sphere"), scene.find("plane") - scene.find("sky_sphere"));
  WriteBytes(dir / "scene.pov", Bytes(scene.begin(), scene.end()));
  render(dir, "opaque", "+FT");
  ASSERT_EQ(RunInProcess({dir / "opaque1", dir / "opaque"}).status, 0);
  for (const std::string format : {"+FT", "+FC"}) {
    SCOPED_TRACE(format);
    const std::string series = format == "+FT" ? "raw" : "rle";
    render(dir, series, {format, "+UA"});
    ASSERT_EQ(ReadBytes(dir / (series + "1.tga")).at(16), 32) << "POV-Ray wrote no alpha channel";
    const RunResult run = RunInProcess({dir / (series + "1"), dir / series});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(probe(dir / (series + ".avi")), "8,6,2997/100,3");
    const Bytes decoded = DecodeRgb24(dir / (series + ".avi"), dir / (series + ".rgb"));
    for (int k = 1; k <= 3; ++k) {
      const std::string image = series + std::to_string(k);
      const Bytes stored = DecodeRgb24(dir / (image + ".tga"), dir / (image + ".rgb"));
      EXPECT_EQ(FrameOf(decoded, static_cast<std::size_t>(k - 1), kWidth * kHeight * 3), stored) << image;
    }
    EXPECT_EQ(ReadBytes(dir / (series + ".avi")), ReadBytes(dir / "opaque.avi"));
  }
}

}  // namespace
}  // namespace reeljoin::test
