#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace reeljoin::test {
namespace {

struct Encoding {
  std::string name;
  PngOptions options;
  bool grey = false;  // the frame then shows GreyOf(picture)
};

void PrintTo(const Encoding& c, std::ostream* os) { *os << c.name; }

class PngEncoding : public testing::TestWithParam<Encoding> {};

// Whatever colour type, depth and interlacing a PNG has, the frame is the
// picture as stored, blue-green-red, bottom row first.
TEST_P(PngEncoding, GivesTheFrameOfThePicture) {
  const Encoding& c = GetParam();
  // Odd sizes: rows of 27 bytes padded to 28, and all seven interlace passes.
  const Picture picture = MakePicture(9, 7, 1);
  const Picture shown = c.grey ? GreyOf(picture) : picture;
  TempDir dir;
  WriteBytes(dir / "f000001.png", MakePng(picture, c.options));
  WriteBytes(dir / "f000002.png", MakePng(picture, c.options));
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "\nWriting Frame 0\nWriting Frame 1\nDone");
  EXPECT_EQ(ReadBytes(dir / "movie.avi"), ExpectedMovie(9, 7, {BottomUp(shown), BottomUp(shown)}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngEncoding,
                         testing::Values(Encoding{"rgb_8", PngOptions{PngColour::Rgb, 8}},
                                         Encoding{"rgb_16", PngOptions{PngColour::Rgb, 16}},
                                         Encoding{"rgba_8", PngOptions{PngColour::Rgba, 8}},
                                         Encoding{"rgba_16", PngOptions{PngColour::Rgba, 16}},
                                         Encoding{"grey_8", PngOptions{PngColour::Grey, 8}, true},
                                         Encoding{"grey_16", PngOptions{PngColour::Grey, 16}, true},
                                         Encoding{"grey_alpha_8", PngOptions{PngColour::GreyAlpha, 8}, true},
                                         Encoding{"grey_alpha_16", PngOptions{PngColour::GreyAlpha, 16}, true},
                                         Encoding{"palette", PngOptions{PngColour::Palette, 8}},
                                         Encoding{"rgb_interlaced", PngOptions{PngColour::Rgb, 8, true}},
                                         Encoding{"rgba_16_interlaced", PngOptions{PngColour::Rgba, 16, true}},
                                         Encoding{"palette_interlaced", PngOptions{PngColour::Palette, 8, true}},
                                         Encoding{"with_a_small_text", PngOptions{PngColour::Rgb, 8, false, 1000}}),
                         CaseName());

// An interlaced image of any size joins, the one row or column of a thin one
// included: libspng ends such an image when it asks for the next row.
class InterlacedPng : public testing::TestWithParam<std::pair<std::uint16_t, std::uint16_t>> {};

TEST_P(InterlacedPng, OfAnySizeJoins) {
  const auto [width, height] = GetParam();
  const Picture picture = MakePicture(width, height, 2);
  TempDir dir;
  WriteBytes(dir / "il000.png", MakePng(picture, PngOptions{PngColour::Rgb, 8, true}));
  WriteBytes(dir / "il001.png", MakePng(picture, PngOptions{PngColour::Palette, 8, true}));
  const RunResult run = RunInProcess({dir / "il000", dir / "il"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "\nWriting Frame 0\nWriting Frame 1\nDone");
  EXPECT_EQ(ReadBytes(dir / "il.avi"), ExpectedMovie(width, height, {BottomUp(picture), BottomUp(picture)}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, InterlacedPng,
                         testing::Values(std::pair<std::uint16_t, std::uint16_t>{8, 1}, std::pair{1, 1},
                                         std::pair{1, 8}, std::pair{2, 1}, std::pair{3, 2}, std::pair{5, 4}),
                         [](const auto& size_case) {
                           return std::to_string(size_case.param.first) + "x" + std::to_string(size_case.param.second);
                         });

// The same render stored as TGA and as PNG makes the same movie.
TEST(PngSeries, MakesTheMovieOfTheSameTgaSeries) {
  TempDir tga;
  TempDir png;
  for (int k = 1; k <= 3; ++k) {
    const Picture picture = MakePicture(6, 4, k);
    const std::string name = "f00000" + std::to_string(k);
    WriteBytes(tga / (name + ".tga"), MakeTga(picture, TgaOptions{}.WithType(10)));
    WriteBytes(png / (name + ".png"), MakePng(picture));
  }
  ASSERT_EQ(RunInProcess({tga / "f000001", tga / "movie"}).status, 0);
  ASSERT_EQ(RunInProcess({png / "f000001", png / "movie"}).status, 0);
  EXPECT_EQ(ReadBytes(png / "movie.avi"), ReadBytes(tga / "movie.avi"));
}

Bytes png(int k) { return MakePng(MakePicture(4, 2, k)); }
Bytes frame(int k) { return BottomUp(MakePicture(4, 2, k)); }

// Every image file named, and the movie's bytes or none.
struct SeriesCase {
  std::string name;
  std::vector<std::pair<std::string, Bytes>> files;
  std::vector<std::string> args;  // "{dir}/" is put in front of each
  int status;
  std::string console;        // "{dir}" stands for the scratch folder
  std::vector<Bytes> frames;  // of the movie; none: no movie
};

void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

std::string InDir(std::string text, const std::string& dir) {
  for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
    text.replace(at, 5, dir);
  }
  return text;
}

Bytes cut(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

// The CRC-32 of the PNG standard, over a chunk's type and data.
std::uint32_t PngCrc(const Bytes& bytes, std::size_t from, std::size_t to) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = from; i < to; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void PutU32BeAt(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The PNG with its header claiming another size, its checksum made right.
Bytes ClaimingSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  PutU32BeAt(png, 16, width);
  PutU32BeAt(png, 20, height);
  PutU32BeAt(png, 29, PngCrc(png, 12, 29));
  return png;
}

Bytes flipped(Bytes bytes, std::size_t at) {
  bytes.at(at) ^= 0x01;
  return bytes;
}

// Where the first IDAT chunk's data starts, and how long it is.
std::pair<std::size_t, std::size_t> IdatData(const Bytes& png) {
  for (std::size_t at = 8; at + 8 <= png.size(); at += 12 + U32BeAt(png, at)) {
    if (FourccAt(png, at + 4) == "IDAT") return {at + 8, U32BeAt(png, at)};
  }
  ADD_FAILURE() << "no IDAT";
  return {0, 0};
}

// The PNG with the IDAT's Adler-32 (the last byte of its zlib stream)
// changed, and the chunk's CRC made right for it.
Bytes AdlerDamaged(Bytes png) {
  const auto [data, size] = IdatData(png);
  png.at(data + size - 1) ^= 0x01;
  PutU32BeAt(png, data + size, PngCrc(png, data - 4, data + size));
  return png;
}

Bytes WithoutIend(const Bytes& png) { return cut(png, png.size() - 12); }

std::vector<SeriesCase> SeriesCases() {
  const Bytes good = png(2);
  // 8-byte signature, then IHDR: length, type, 13 bytes, CRC; IDAT follows.
  const std::size_t pixelData = 8 + 25 + 8;
  return {
      {"png_when_no_tga",
       {{"f000001.png", png(1)}, {"f000002.png", png(2)}},
       {"f000001", "movie"},
       0,
       "\nWriting Frame 0\nWriting Frame 1\nDone",
       {frame(1), frame(2)}},
      {"tga_first",
       {{"f000001.tga", MakeTga(MakePicture(4, 2, 1))}, {"f000001.png", png(3)}},
       {"f000001", "movie"},
       0,
       "\nWriting Frame 0\nDone",
       {frame(1)}},
      {"png_extension_chooses_png",
       {{"f000001.tga", MakeTga(MakePicture(4, 2, 1))}, {"f000001.png", png(3)}},
       {"f000001.png", "movie"},
       0,
       "\nWriting Frame 0\nDone",
       {frame(3)}},
      {"png_extension_in_any_case",
       {{"f000001.PNG", png(1)}, {"f000002.PNG", png(2)}},
       {"f000001.PNG", "movie"},
       0,
       "\nWriting Frame 0\nWriting Frame 1\nDone",
       {frame(1), frame(2)}},
      {"no_mixing",
       {{"f000001.png", png(1)}, {"f000002.tga", MakeTga(MakePicture(4, 2, 2))}},
       {"f000001", "movie"},
       0,
       "\nWriting Frame 0\nDone",
       {frame(1)}},
      {"frames_cap",
       {{"f000001.png", png(1)}, {"f000002.png", png(2)}},
       {"--frames", "1", "f000001", "movie"},
       0,
       "\nWriting Frame 0\nDone",
       {frame(1)}},
      {"size_change",
       {{"f000001.png", png(1)}, {"f000002.png", MakePng(MakePicture(2, 4, 2))}},
       {"f000001", "movie"},
       1,
       "\nWriting Frame 0\nImage {dir}/f000002.png is 2x4, the series is 4x2 \n",
       {}},
      {"not_a_png",
       {{"f000001.png", png(1)}, {"f000002.png", MakeTga(MakePicture(4, 2, 2))}},
       {"f000001", "movie"},
       1,
       "\nWriting Frame 0\nError reading {dir}/f000002.png \n",
       {}},
      {"empty_file", {{"f000001.png", {}}}, {"f000001", "movie"}, 1, "\nError reading {dir}/f000001.png \n", {}},
      {"header_damaged",
       {{"f000001.png", flipped(good, 20)}},
       {"f000001", "movie"},
       1,
       "\nError reading {dir}/f000001.png \n",
       {}},
      {"ends_in_the_header",
       {{"f000001.png", cut(good, 30)}},
       {"f000001", "movie"},
       1,
       "\nError reading {dir}/f000001.png \n",
       {}},
      {"pixel_data_damaged",
       {{"f000001.png", png(1)}, {"f000002.png", flipped(good, pixelData + 4)}},
       {"f000001", "movie"},
       1,
       "\nWriting Frame 0\nWriting Frame 1\nError reading {dir}/f000002.png \n",
       {}},
      // Every checksum counts: the pixel data's last CRC (as in PngSuite's
      // xcsn0g01), its Adler-32, an ancillary chunk's CRC; and an image must
      // reach its IEND.
      {"pixel_data_crc_damaged",
       {{"f000001.png", png(1)}, {"f000002.png", flipped(good, IdatData(good).first + IdatData(good).second)}},
       {"f000001", "movie"},
       1,
       "\nWriting Frame 0\nWriting Frame 1\nError reading {dir}/f000002.png \n",
       {}},
      {"pixel_data_adler_damaged",
       {{"f000001.png", png(1)}, {"f000002.png", AdlerDamaged(good)}},
       {"f000001", "movie"},
       1,
       "\nWriting Frame 0\nWriting Frame 1\nError reading {dir}/f000002.png \n",
       {}},
      {"text_crc_damaged",
       {{"f000001.png", png(1)},
        {"f000002.png",
         flipped(MakePng(MakePicture(4, 2, 2), PngOptions{PngColour::Rgb, 8, false, 100}), 8 + 25 + 12)}},
       {"f000001", "movie"},
       1,
       "\nWriting Frame 0\nError reading {dir}/f000002.png \n",
       {}},
      {"ends_before_iend",
       {{"f000001.png", png(1)}, {"f000002.png", WithoutIend(good)}},
       {"f000001", "movie"},
       1,
       "\nWriting Frame 0\nWriting Frame 1\nError reading {dir}/f000002.png \n",
       {}},
      // libspng takes in the first IDAT chunk with the header.
      {"ends_in_the_pixel_data",
       {{"f000001.png", png(1)}, {"f000002.png", cut(good, pixelData + 6)}},
       {"f000001", "movie"},
       1,
       "\nWriting Frame 0\nError reading {dir}/f000002.png \n",
       {}},
      // A header claiming 100000 x 100000 pixels asks for 30 GB: refused
      // before anything is allocated. One claiming 20000 x 10000 pixels
      // fits a movie (at one frame a second, so that the header's bytes a
      // second fit too), and its pixel data then runs out.
      {"frame_beyond_32_bits",
       {{"f000001.png", ClaimingSize(png(1), 100000, 100000)}},
       {"f000001", "movie"},
       1,
       "\nSeries too large for an AVI file \n",
       {}},
      {"pixel_data_short_of_the_claimed_size",
       {{"f000001.png", ClaimingSize(png(1), 20000, 10000)}},
       {"--fps=1", "f000001", "movie"},
       1,
       "\nWriting Frame 0\nError reading {dir}/f000001.png \n",
       {}},
  };
}

// A series longer than the images decoded ahead at once joins in its own
// order, and a fault deep in it stops the run at that image with the message
// a run reading one image after another prints: the frames before it
// written, nothing after it.
TEST(LongPngSeries, JoinsInOrderAndStopsAtItsFaultyImage) {
  constexpr int kImages = 40;
  TempDir dir;
  std::vector<Bytes> frames;
  std::string console = "\n";
  for (int k = 1; k <= kImages; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06d.png", k);
    WriteBytes(dir / name, MakePng(MakePicture(5, 3, k)));
    frames.push_back(BottomUp(MakePicture(5, 3, k)));
    console += "Writing Frame " + std::to_string(k - 1) + "\n";
  }
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, console + "Done");
  EXPECT_EQ(ReadBytes(dir / "movie.avi"), ExpectedMovie(5, 3, frames));

  struct Fault {
    const char* name;
    Bytes image;
    const char* ownLine;  // the faulty image's progress line, when it is printed
  };
  const Bytes good = MakePng(MakePicture(5, 3, 26));
  for (const Fault& fault :
       {Fault{"pixel data", flipped(good, IdatData(good).first + 4), "\nWriting Frame 25"},
        Fault{"header", flipped(good, 20), ""}, Fault{"size", MakePng(MakePicture(3, 5, 26)), ""}}) {
    SCOPED_TRACE(fault.name);
    WriteBytes(dir / "f000026.png", fault.image);
    const RunResult stopped = RunInProcess({dir / "f000001", dir / "stopped"});
    EXPECT_EQ(stopped.status, 1);
    const std::string before = console.substr(0, console.find("\nWriting Frame 25\n"));
    const std::string problem = std::string(fault.name) == "size"
                                    ? "\nImage " + dir / "f000026.png" + " is 3x5, the series is 5x3 \n"
                                    : "\nError reading " + dir / "f000026.png" + " \n";
    EXPECT_EQ(stopped.out, before + fault.ownLine + problem);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "stopped.avi"));
}

class PngSeries : public testing::TestWithParam<SeriesCase> {};

TEST_P(PngSeries, JoinsOrStopsAsExpected) {
  const SeriesCase& c = GetParam();
  TempDir dir;
  for (const auto& [name, bytes] : c.files) WriteBytes(dir / name, bytes);
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg.rfind("--", 0) == 0 ? arg : dir / arg);
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (c.args[i - 1] == "--frames") args[i] = c.args[i];
  }
  const RunResult run = RunInProcess(args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, InDir(c.console, dir.path()));
  if (c.frames.empty()) {
    EXPECT_EQ(dir.names().size(), c.files.size()) << "a movie or a temporary file was left";
  } else {
    EXPECT_EQ(ReadBytes(dir / "movie.avi"), ExpectedMovie(4, 2, c.frames));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PngSeries, testing::ValuesIn(SeriesCases()), CaseName());

// A text chunk that inflates to 70 MiB is a file built to exhaust memory: the
// run stops at it and leaves no movie. Its 70 MiB are compressed here, in the
// test, and not in the table above, which every test process builds while
// the tests are registered.
TEST(PngSeries, StopsAtATextChunkBuiltToExhaustMemory) {
  TempDir dir;
  WriteBytes(dir / "f000001.png", MakePng(MakePicture(4, 2, 1), PngOptions{PngColour::Rgb, 8, false, 70 << 20}));
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "\nError reading " + dir.path() + "/f000001.png \n");
  EXPECT_EQ(dir.names().size(), 1u) << "a movie or a temporary file was left";
}

}  // namespace
}  // namespace reeljoin::test
