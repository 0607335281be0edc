// The encoded kinds (MP4, MKV, WebM, GIF) read back by real players:
// ffprobe reads what the file says, ffmpeg and GStreamer decode every frame,
// and POV-Ray renders a series for the H.264 quality check. Each test skips
// when its tools are absent.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace reeljoin::test {
namespace {

#define SKIP_WITHOUT(tool)                                   \
  if (!OnPath(tool))                                         \
  GTEST_SKIP() << tool                                       \
               << " is not installed (scripts/install-deps " \
                  "installs it)"

std::string trimmed(std::string text) { return text.substr(0, text.find_last_not_of('\n') + 1); }

// ffprobe's answer for the entries of the movie's video stream, one a line.
std::string probe(const std::string& movie, const std::string& entries) {
  const RunResult run = RunProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                    "-show_entries", entries, "-of", "csv=p=0", movie});
  EXPECT_EQ(run.status, 0) << run.err;
  return trimmed(run.out);
}

// The bytes of every frame as `pix_fmt`, decoded by ffmpeg.
Bytes FfmpegDecode(const std::string& movie, const std::string& pix_fmt, const std::string& raw) {
  const RunResult run =
      RunProcess({"ffmpeg", "-v", "error", "-y", "-i", movie, "-f", "rawvideo", "-pix_fmt", pix_fmt, raw});
  EXPECT_EQ(run.status, 0) << run.err;
  return ReadBytes(raw);
}

// The frames' MD5s in order, as ffmpeg's framemd5 gives them for `input` (a
// movie, or a series pattern) decoded to `pix_fmt`.
std::vector<std::string> FrameMd5s(const std::vector<std::string>& input, const std::string& pix_fmt) {
  std::vector<std::string> argv{"ffmpeg", "-v", "error"};
  argv.insert(argv.end(), input.begin(), input.end());
  argv.insert(argv.end(), {"-f", "framemd5", "-pix_fmt", pix_fmt, "-"});
  const RunResult run = RunProcess(argv);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> md5s;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '#') md5s.push_back(line.substr(line.rfind(',') + 2));
  }
  return md5s;
}

// How many frames GStreamer's decodebin hands to its sink. GStreamer's GIF
// demuxer (gst-libav 1.22) sends no end of stream after the last frame, so
// the count stops at `expected` frames, and the player is ended there.
int GstreamerFrames(const std::string& movie, int expected) {
  StartedProcess gst =
      StartProcess({"gst-launch-1.0", "-v", "filesrc", "location=" + movie, "!", "decodebin", "!", "videoconvert", "!",
                    "video/x-raw,format=RGB", "!", "fakesink", "sync=false", "silent=false"});
  std::string out;
  int frames = 0;
  char buffer[4096];
  for (ssize_t got; frames < expected && (got = ::read(gst.out, buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(got));
    frames = 0;
    for (std::size_t at = 0; (at = out.find("last-message = chain", at)) != std::string::npos; ++at) ++frames;
  }
  ::kill(gst.pid, SIGKILL);
  WaitProcess(gst);
  return frames;
}

struct KindCase {
  std::string name;
  std::string movie;
  std::string stream;    // ffprobe's codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames
  std::string duration;  // the container's, as ffprobe's format=duration gives it
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class EncodedKinds : public testing::TestWithParam<KindCase> {};

// Four PNG frames of 8x6 at 30000/1001: each kind says its codec, pixel
// format, size, rate and length, and both players decode every frame.
TEST_P(EncodedKinds, PlayEveryFrameInFfmpegAndGstreamer) {
  SKIP_WITHOUT("ffmpeg");
  SKIP_WITHOUT("ffprobe");
  SKIP_WITHOUT("gst-launch-1.0");
  const KindCase& c = GetParam();
  TempDir dir;
  for (int k = 1; k <= 4; ++k) {
    WriteBytes(dir / ("f00000" + std::to_string(k) + ".png"), MakePng(MakePicture(8, 6, k)));
  }
  const RunResult run = RunInProcess({"--fps", "30000/1001", dir / "f000001", dir / c.movie});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "\nDone: 4 frames in " + dir / c.movie + " \n");
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"f000001.png", "f000002.png", "f000003.png", "f000004.png", c.movie}));
  EXPECT_EQ(probe(dir / c.movie, "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames"), c.stream);
  EXPECT_EQ(probe(dir / c.movie, "format=duration"), c.duration);
  EXPECT_EQ(FfmpegDecode(dir / c.movie, "rgb24", dir / "ffmpeg.rgb").size(), 4U * 8 * 6 * 3);
  EXPECT_EQ(GstreamerFrames(dir / c.movie, 4), 4);
}

INSTANTIATE_TEST_SUITE_P(Movies, EncodedKinds,
                         testing::Values(KindCase{"mp4", "movie.mp4", "h264,8,6,yuv420p,30000/1001,4", "0.134000"},
                                         KindCase{"mkv", "movie.mkv", "ffv1,8,6,bgr0,30000/1001,4", "0.133000"},
                                         KindCase{"webm", "movie.webm", "vp9,8,6,yuv420p,30000/1001,4", "0.133000"},
                                         // A GIF counts hundredths of a second: 3 for each frame.
                                         KindCase{"gif", "movie.gif", "gif,8,6,bgra,341/12,4", "0.130000"}),
                         CaseName());

// --frames limits every kind, the GIF's two passes alike.
TEST(EveryKind, JoinsAtMostTheFramesAsked) {
  SKIP_WITHOUT("ffprobe");
  TempDir dir;
  for (int k = 1; k <= 3; ++k) {
    WriteBytes(dir / ("f00000" + std::to_string(k) + ".tga"), MakeTga(MakePicture(8, 6, k)));
  }
  for (const std::string movie : {"movie.mp4", "movie.mkv", "movie.webm", "movie.gif"}) {
    const RunResult run = RunInProcess({"--frames", "2", dir / "f000001", dir / movie});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(probe(dir / movie, "stream=nb_read_frames"), "2") << movie;
  }
}

// The MP4 is exact to the rate as typed, its index (moov) ahead of the
// frames (mdat) so that it plays while it downloads, and tagged BT.709.
TEST(Mp4, KeepsTheRateExactAndTheIndexInFront) {
  SKIP_WITHOUT("ffprobe");
  TempDir dir;
  for (int k = 1; k <= 3; ++k) {
    WriteBytes(dir / ("f00000" + std::to_string(k) + ".tga"), MakeTga(MakePicture(8, 6, k)));
  }
  ASSERT_EQ(RunInProcess({"--fps", "30000/1001", dir / "f000001", dir / "movie.mp4"}).status, 0);
  EXPECT_EQ(probe(dir / "movie.mp4",
                  "stream=time_base,avg_frame_rate,duration,color_space,color_transfer,"
                  "color_primaries,color_range"),
            "tv,bt709,bt709,bt709,30000/1001,1/30000,0.100100");
  const std::string bytes = AsText(ReadBytes(dir / "movie.mp4"));
  ASSERT_NE(bytes.find("mdat"), std::string::npos);
  EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
}

// An odd size is padded to even for H.264, the last column and row
// repeated, and the closing line says so.
TEST(Mp4, PadsAnOddSizeByRepeatingTheLastColumnAndRow) {
  SKIP_WITHOUT("ffmpeg");
  SKIP_WITHOUT("ffprobe");
  TempDir dir;
  WriteBytes(dir / "f000001.tga", MakeTga(MakePicture(5, 3, 1)));
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie.mp4"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "\nDone: 1 frame in " + dir / "movie.mp4" +
                         ", 5x3 padded to 6x4 for H.264, the last column and row repeated \n");
  EXPECT_EQ(probe(dir / "movie.mp4", "stream=width,height"), "6,4");
  // The movie header counts milliseconds; the stream's time base is exact.
  // The decoded padding is near the edge it repeats (lossy, so within a few levels).
  const Bytes rgb = FfmpegDecode(dir / "movie.mp4", "rgb24", dir / "movie.rgb");
  ASSERT_EQ(rgb.size(), 6U * 4 * 3);
  const auto at = [&](int x, int y, int c) { return static_cast<int>(rgb[(y * 6 + x) * 3 + c]); };
  for (int c = 0; c < 3; ++c) {
    for (int y = 0; y < 3; ++y) EXPECT_NEAR(at(5, y, c), at(4, y, c), 24) << "row " << y;
    for (int x = 0; x < 6; ++x) EXPECT_NEAR(at(x, 3, c), at(x, 2, c), 24) << "column " << x;
  }
}

struct LosslessCase {
  std::string name;
  std::string extension;
  std::string pattern;
  std::string pix_fmt;   // the MKV's
  std::string compared;  // the format both sides are decoded to for framemd5
};

void PrintTo(const LosslessCase& c, std::ostream* os) { *os << c.name; }

Bytes SeriesImage(const LosslessCase& c, int k) {
  const Picture picture = MakePicture(9, 5, k);
  if (c.name == "png_rgba") return MakePng(picture, PngOptions{PngColour::Rgba});
  if (c.name == "png_rgb_interlaced") return MakePng(picture, PngOptions{PngColour::Rgb, 8, true});
  if (c.name == "tga_32_bit_rle") {
    return MakeTga(picture, TgaOptions{}.WithType(10).WithDepth(32).WithOrigin(Origin::TopLeft));
  }
  return MakeTga(picture);
}

class Lossless : public testing::TestWithParam<LosslessCase> {};

// FFV1 gives back every pixel of every image, alpha included where the
// series has it: ffmpeg's framemd5 of the movie is that of the images.
TEST_P(Lossless, Ffv1FramesAreTheImages) {
  SKIP_WITHOUT("ffmpeg");
  SKIP_WITHOUT("ffprobe");
  const LosslessCase& c = GetParam();
  TempDir dir;
  for (int k = 1; k <= 3; ++k) WriteBytes(dir / ("f00000" + std::to_string(k) + c.extension), SeriesImage(c, k));
  ASSERT_EQ(RunInProcess({"--fps", "24", dir / "f000001", dir / "movie.mkv"}).status, 0);
  EXPECT_EQ(probe(dir / "movie.mkv", "stream=codec_name,pix_fmt,nb_read_frames"), "ffv1," + c.pix_fmt + ",3");
  const std::vector<std::string> movie = FrameMd5s({"-i", dir / "movie.mkv"}, c.compared);
  ASSERT_EQ(movie.size(), 3U);
  EXPECT_EQ(movie, FrameMd5s({"-i", dir / c.pattern}, c.compared));
}

INSTANTIATE_TEST_SUITE_P(Series, Lossless,
                         testing::Values(LosslessCase{"tga_24_bit", ".tga", "f%06d.tga", "bgr0", "rgb24"},
                                         LosslessCase{"tga_32_bit_rle", ".tga", "f%06d.tga", "bgra", "rgba"},
                                         LosslessCase{"png_rgb_interlaced", ".png", "f%06d.png", "bgr0", "rgb24"},
                                         LosslessCase{"png_rgba", ".png", "f%06d.png", "bgra", "rgba"}),
                         CaseName());

// WebM keeps alpha as VP9's alpha channel (yuva420p); MP4 and GIF drop it.
TEST(Alpha, WebmKeepsItAndMp4AndGifDropIt) {
  SKIP_WITHOUT("ffmpeg");
  SKIP_WITHOUT("ffprobe");
  TempDir dir;
  for (int k = 1; k <= 2; ++k) {
    WriteBytes(dir / ("f00000" + std::to_string(k) + ".png"), MakePng(MakePicture(8, 6, k), {PngColour::Rgba}));
  }
  for (const char* movie : {"movie.webm", "movie.mp4", "movie.gif"}) {
    ASSERT_EQ(RunInProcess({dir / "f000001", dir / movie}).status, 0) << movie;
  }
  EXPECT_EQ(probe(dir / "movie.webm", "stream=pix_fmt:stream_tags=alpha_mode"), "yuv420p,1");
  // libvpx's decoder gives the alpha channel back (ffmpeg's own VP9 decoder
  // ignores it), near the images' own: VP9 codes it lossily.
  const RunResult decoded = RunProcess({"ffmpeg", "-v", "error", "-c:v", "libvpx-vp9", "-i", dir / "movie.webm", "-f",
                                        "rawvideo", "-pix_fmt", "rgba", dir / "webm.rgba"});
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  const Bytes movie = ReadBytes(dir / "webm.rgba");
  const Bytes images = FfmpegDecode(dir / "f%06d.png", "rgba", dir / "images.rgba");
  ASSERT_EQ(movie.size(), images.size());
  ASSERT_EQ(movie.size(), 2U * 8 * 6 * 4);
  int difference = 0;
  bool varies = false;
  for (std::size_t i = 3; i < movie.size(); i += 4) {
    difference += std::abs(movie[i] - images[i]);
    varies = varies || images[i] != images[3];
  }
  EXPECT_TRUE(varies) << "the images' alpha is not all one value";
  EXPECT_LE(difference / static_cast<int>(movie.size() / 4), 8) << "mean alpha difference";
  EXPECT_EQ(probe(dir / "movie.mp4", "stream=pix_fmt"), "yuv420p");
  EXPECT_EQ(AsText(ReadBytes(dir / "movie.gif")).find("NETSCAPE2.0") != std::string::npos, true) << "the GIF loops";
}

// A scene whose ball moves with the clock under a sky brighter at the top.
const std::string kScene = R"(#version 3.7;
global_settings { assumed_gamma 1.0 }
camera { location <0, 0.5, -4> look_at <0, 0.5, 0> }
light_source { <3, 5, -4> color rgb 1 }
sky_sphere { pigment { gradient y color_map { [0 color rgb <0.1, 0.1, 0.3>] [1 color rgb <0.6, 0.8, 1>] } } }
plane { y, -1 pigment { checker color rgb <0.8, 0.5, 0.1> color rgb <0.2, 0.3, 0.6> } }
sphere { <-1.5 + 3 * clock, 0.8, 0>, 0.6 pigment { color rgb <1, 0.1, 0.1> } }
)";

// H.264 at the default CRF 18 stays at least 40 dB from POV-Ray's render in
// every frame. The PSNR is taken in the movie's own 4:2:0 BT.709 form, the
// render converted by ffmpeg: what the encoding loses, not what 4:2:0 itself
// drops at a saturated edge. (This caught chroma taken from one pixel of
// each 2x2 block, at 37 dB, where an average gives 42.)
TEST(PovRay, Mp4IsWithin40DbOfEveryRenderedFrame) {
  SKIP_WITHOUT("povray");
  SKIP_WITHOUT("ffmpeg");
  TempDir dir;
  WriteBytes(dir / "scene.pov", Bytes(kScene.begin(), kScene.end()));
  ProcessOptions InDir;
  InDir.workdir = dir.path();
  const RunResult render =
      RunProcess({"povray", "+Iscene.pov", "+Orender", "+W96", "+H64", "-D", "+FN", "+KFI1", "+KFF6"}, InDir);
  ASSERT_EQ(render.status, 0) << render.err;
  ASSERT_EQ(RunInProcess({"--fps", "24", dir / "render1", dir / "movie.mp4"}).status, 0);
  const RunResult psnr = RunProcess(
      {"ffmpeg", "-v", "error", "-i", dir / "movie.mp4", "-framerate", "24", "-i", dir / "render%d.png", "-lavfi",
       "[1:v]scale=out_color_matrix=bt709:out_range=tv,format=yuv420p[b];[0:v][b]psnr=stats_file=" + dir / "psnr.log",
       "-f", "null", "-"});
  ASSERT_EQ(psnr.status, 0) << psnr.err;
  std::ifstream log(dir / "psnr.log");
  int frames = 0;
  for (std::string line; std::getline(log, line); ++frames) {
    const std::size_t at = line.find("psnr_avg:");
    ASSERT_NE(at, std::string::npos) << line;
    const std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
    EXPECT_TRUE(value == "inf" || std::stod(value) >= 40.0) << "frame " << frames << ": " << line;
  }
  EXPECT_EQ(frames, 6);
}

}  // namespace
}  // namespace reeljoin::test
