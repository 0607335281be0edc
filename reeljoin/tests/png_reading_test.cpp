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
  bool grey = false;  // the frame then shows grey_of(picture)
};

void PrintTo(const Encoding& c, std::ostream* os) { *os << c.name; }

class PngEncoding : public testing::TestWithParam<Encoding> {};

// Whatever colour type, depth and interlacing a PNG has, the frame is the
// picture as stored, blue-green-red, bottom row first.
TEST_P(PngEncoding, GivesTheFrameOfThePicture) {
  const Encoding& c = GetParam();
  // Odd sizes: rows of 27 bytes padded to 28, and all seven interlace passes.
  const Picture picture = make_picture(9, 7, 1);
  const Picture shown = c.grey ? grey_of(picture) : picture;
  TempDir dir;
  write_bytes(dir / "f000001.png", make_png(picture, c.options));
  write_bytes(dir / "f000002.png", make_png(picture, c.options));
  const RunResult run = run_in_process({dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "\nWriting Frame 0\nWriting Frame 1\nDone");
  EXPECT_EQ(read_bytes(dir / "movie.avi"), expected_movie(9, 7, {bottom_up(shown), bottom_up(shown)}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngEncoding,
    testing::Values(Encoding{"rgb_8", PngOptions{PngColour::rgb, 8}},
                    Encoding{"rgb_16", PngOptions{PngColour::rgb, 16}},
                    Encoding{"rgba_8", PngOptions{PngColour::rgba, 8}},
                    Encoding{"rgba_16", PngOptions{PngColour::rgba, 16}},
                    Encoding{"grey_8", PngOptions{PngColour::grey, 8}, true},
                    Encoding{"grey_16", PngOptions{PngColour::grey, 16}, true},
                    Encoding{"grey_alpha_8", PngOptions{PngColour::grey_alpha, 8}, true},
                    Encoding{"grey_alpha_16", PngOptions{PngColour::grey_alpha, 16}, true},
                    Encoding{"palette", PngOptions{PngColour::palette, 8}},
                    Encoding{"rgb_interlaced", PngOptions{PngColour::rgb, 8, true}},
                    Encoding{"rgba_16_interlaced", PngOptions{PngColour::rgba, 16, true}},
                    Encoding{"palette_interlaced", PngOptions{PngColour::palette, 8, true}},
                    Encoding{"with_a_small_text", PngOptions{PngColour::rgb, 8, false, 1000}}),
    CaseName());

// An interlaced image of any size joins, the one row or column of a thin one
// included: libspng ends such an image when it asks for the next row.
class InterlacedPng : public testing::TestWithParam<std::pair<std::uint16_t, std::uint16_t>> {};

TEST_P(InterlacedPng, OfAnySizeJoins) {
  const auto [width, height] = GetParam();
  const Picture picture = make_picture(width, height, 2);
  TempDir dir;
  write_bytes(dir / "il000.png", make_png(picture, PngOptions{PngColour::rgb, 8, true}));
  write_bytes(dir / "il001.png", make_png(picture, PngOptions{PngColour::palette, 8, true}));
  const RunResult run = run_in_process({dir / "il000", dir / "il"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "\nWriting Frame 0\nWriting Frame 1\nDone");
  EXPECT_EQ(read_bytes(dir / "il.avi"), expected_movie(width, height, {bottom_up(picture), bottom_up(picture)}));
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
    const Picture picture = make_picture(6, 4, k);
    const std::string name = "f00000" + std::to_string(k);
    write_bytes(tga / (name + ".tga"), make_tga(picture, TgaOptions{}.with_type(10)));
    write_bytes(png / (name + ".png"), make_png(picture));
  }
  ASSERT_EQ(run_in_process({tga / "f000001", tga / "movie"}).status, 0);
  ASSERT_EQ(run_in_process({png / "f000001", png / "movie"}).status, 0);
  EXPECT_EQ(read_bytes(png / "movie.avi"), read_bytes(tga / "movie.avi"));
}

Bytes png(int k) { return make_png(make_picture(4, 2, k)); }
Bytes frame(int k) { return bottom_up(make_picture(4, 2, k)); }

// Every image file named, and the movie's bytes or none.
struct SeriesCase {
  std::string name;
  std::vector<std::pair<std::string, Bytes>> files;
  std::vector<std::string> args;  // "{dir}/" is put in front of each
  int status;
  std::string console;  // "{dir}" stands for the scratch folder
  std::vector<Bytes> frames;  // of the movie; none: no movie
};

void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

std::string in_dir(std::string text, const std::string& dir) {
  for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
    text.replace(at, 5, dir);
  }
  return text;
}

Bytes cut(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + size); }

// The CRC-32 of the PNG standard, over a chunk's type and data.
std::uint32_t png_crc(const Bytes& bytes, std::size_t from, std::size_t to) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = from; i < to; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void put_u32_be_at(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The PNG with its header claiming another size, its checksum made right.
Bytes claiming_size(Bytes png, std::uint32_t width, std::uint32_t height) {
  put_u32_be_at(png, 16, width);
  put_u32_be_at(png, 20, height);
  put_u32_be_at(png, 29, png_crc(png, 12, 29));
  return png;
}

Bytes flipped(Bytes bytes, std::size_t at) {
  bytes.at(at) ^= 0x01;
  return bytes;
}

// Where the first IDAT chunk's data starts, and how long it is.
std::pair<std::size_t, std::size_t> idat_data(const Bytes& png) {
  for (std::size_t at = 8; at + 8 <= png.size(); at += 12 + u32_be_at(png, at)) {
    if (fourcc_at(png, at + 4) == "IDAT") return {at + 8, u32_be_at(png, at)};
  }
  ADD_FAILURE() << "no IDAT";
  return {0, 0};
}

// The PNG with the IDAT's Adler-32 (the last byte of its zlib stream)
// changed, and the chunk's CRC made right for it.
Bytes adler_damaged(Bytes png) {
  const auto [data, size] = idat_data(png);
  png.at(data + size - 1) ^= 0x01;
  put_u32_be_at(png, data + size, png_crc(png, data - 4, data + size));
  return png;
}

Bytes without_iend(const Bytes& png) { return cut(png, png.size() - 12); }

std::vector<SeriesCase> series_cases() {
  const Bytes good = png(2);
  // 8-byte signature, then IHDR: length, type, 13 bytes, CRC; IDAT follows.
  const std::size_t pixel_data = 8 + 25 + 8;
  return {
      {"png_when_no_tga", {{"f000001.png", png(1)}, {"f000002.png", png(2)}}, {"f000001", "movie"}, 0,
       "\nWriting Frame 0\nWriting Frame 1\nDone", {frame(1), frame(2)}},
      {"tga_first", {{"f000001.tga", make_tga(make_picture(4, 2, 1))}, {"f000001.png", png(3)}},
       {"f000001", "movie"}, 0, "\nWriting Frame 0\nDone", {frame(1)}},
      {"png_extension_chooses_png", {{"f000001.tga", make_tga(make_picture(4, 2, 1))}, {"f000001.png", png(3)}},
       {"f000001.png", "movie"}, 0, "\nWriting Frame 0\nDone", {frame(3)}},
      {"png_extension_in_any_case", {{"f000001.PNG", png(1)}, {"f000002.PNG", png(2)}}, {"f000001.PNG", "movie"},
       0, "\nWriting Frame 0\nWriting Frame 1\nDone", {frame(1), frame(2)}},
      {"no_mixing", {{"f000001.png", png(1)}, {"f000002.tga", make_tga(make_picture(4, 2, 2))}},
       {"f000001", "movie"}, 0, "\nWriting Frame 0\nDone", {frame(1)}},
      {"frames_cap", {{"f000001.png", png(1)}, {"f000002.png", png(2)}}, {"--frames", "1", "f000001", "movie"},
       0, "\nWriting Frame 0\nDone", {frame(1)}},
      {"size_change", {{"f000001.png", png(1)}, {"f000002.png", make_png(make_picture(2, 4, 2))}},
       {"f000001", "movie"}, 1, "\nWriting Frame 0\nImage {dir}/f000002.png is 2x4, the series is 4x2 \n", {}},
      {"not_a_png", {{"f000001.png", png(1)}, {"f000002.png", make_tga(make_picture(4, 2, 2))}},
       {"f000001", "movie"}, 1, "\nWriting Frame 0\nError reading {dir}/f000002.png \n", {}},
      {"empty_file", {{"f000001.png", {}}}, {"f000001", "movie"}, 1, "\nError reading {dir}/f000001.png \n", {}},
      {"header_damaged", {{"f000001.png", flipped(good, 20)}}, {"f000001", "movie"}, 1,
       "\nError reading {dir}/f000001.png \n", {}},
      {"ends_in_the_header", {{"f000001.png", cut(good, 30)}}, {"f000001", "movie"}, 1,
       "\nError reading {dir}/f000001.png \n", {}},
      {"pixel_data_damaged", {{"f000001.png", png(1)}, {"f000002.png", flipped(good, pixel_data + 4)}},
       {"f000001", "movie"}, 1, "\nWriting Frame 0\nWriting Frame 1\nError reading {dir}/f000002.png \n", {}},
      // Every checksum counts: the pixel data's last CRC (as in PngSuite's
      // xcsn0g01), its Adler-32, an ancillary chunk's CRC; and an image must
      // reach its IEND.
      {"pixel_data_crc_damaged",
       {{"f000001.png", png(1)}, {"f000002.png", flipped(good, idat_data(good).first + idat_data(good).second)}},
       {"f000001", "movie"}, 1, "\nWriting Frame 0\nWriting Frame 1\nError reading {dir}/f000002.png \n", {}},
      {"pixel_data_adler_damaged", {{"f000001.png", png(1)}, {"f000002.png", adler_damaged(good)}},
       {"f000001", "movie"}, 1, "\nWriting Frame 0\nWriting Frame 1\nError reading {dir}/f000002.png \n", {}},
      {"text_crc_damaged",
       {{"f000001.png", png(1)},
        {"f000002.png", flipped(make_png(make_picture(4, 2, 2), PngOptions{PngColour::rgb, 8, false, 100}), 8 + 25 + 12)}},
       {"f000001", "movie"}, 1, "\nWriting Frame 0\nError reading {dir}/f000002.png \n", {}},
      {"ends_before_iend", {{"f000001.png", png(1)}, {"f000002.png", without_iend(good)}}, {"f000001", "movie"}, 1,
       "\nWriting Frame 0\nWriting Frame 1\nError reading {dir}/f000002.png \n", {}},
      // libspng takes in the first IDAT chunk with the header.
      {"ends_in_the_pixel_data", {{"f000001.png", png(1)}, {"f000002.png", cut(good, pixel_data + 6)}},
       {"f000001", "movie"}, 1, "\nWriting Frame 0\nError reading {dir}/f000002.png \n", {}},
      // A header claiming 100000 x 100000 pixels asks for 30 GB: refused
      // before anything is allocated. One claiming 20000 x 10000 pixels
      // fits a movie (at one frame a second, so that the header's bytes a
      // second fit too), and its pixel data then runs out.
      {"frame_beyond_32_bits",
       {{"f000001.png", claiming_size(png(1), 100000, 100000)}},
       {"f000001", "movie"}, 1, "\nSeries too large for an AVI file \n", {}},
      {"pixel_data_short_of_the_claimed_size", {{"f000001.png", claiming_size(png(1), 20000, 10000)}},
       {"--fps=1", "f000001", "movie"}, 1, "\nWriting Frame 0\nError reading {dir}/f000001.png \n", {}},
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
    write_bytes(dir / name, make_png(make_picture(5, 3, k)));
    frames.push_back(bottom_up(make_picture(5, 3, k)));
    console += "Writing Frame " + std::to_string(k - 1) + "\n";
  }
  const RunResult run = run_in_process({dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, console + "Done");
  EXPECT_EQ(read_bytes(dir / "movie.avi"), expected_movie(5, 3, frames));

  struct Fault {
    const char* name;
    Bytes image;
    const char* own_line;  // the faulty image's progress line, when it is printed
  };
  const Bytes good = make_png(make_picture(5, 3, 26));
  for (const Fault& fault : {Fault{"pixel data", flipped(good, idat_data(good).first + 4), "\nWriting Frame 25"},
                             Fault{"header", flipped(good, 20), ""},
                             Fault{"size", make_png(make_picture(3, 5, 26)), ""}}) {
    SCOPED_TRACE(fault.name);
    write_bytes(dir / "f000026.png", fault.image);
    const RunResult stopped = run_in_process({dir / "f000001", dir / "stopped"});
    EXPECT_EQ(stopped.status, 1);
    const std::string before = console.substr(0, console.find("\nWriting Frame 25\n"));
    const std::string problem = std::string(fault.name) == "size"
                                    ? "\nImage " + dir / "f000026.png" + " is 3x5, the series is 5x3 \n"
                                    : "\nError reading " + dir / "f000026.png" + " \n";
    EXPECT_EQ(stopped.out, before + fault.own_line + problem);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "stopped.avi"));
}

class PngSeries : public testing::TestWithParam<SeriesCase> {};

TEST_P(PngSeries, JoinsOrStopsAsExpected) {
  const SeriesCase& c = GetParam();
  TempDir dir;
  for (const auto& [name, bytes] : c.files) write_bytes(dir / name, bytes);
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg.rfind("--", 0) == 0 ? arg : dir / arg);
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (c.args[i - 1] == "--frames") args[i] = c.args[i];
  }
  const RunResult run = run_in_process(args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, in_dir(c.console, dir.path()));
  if (c.frames.empty()) {
    EXPECT_EQ(dir.names().size(), c.files.size()) << "a movie or a temporary file was left";
  } else {
    EXPECT_EQ(read_bytes(dir / "movie.avi"), expected_movie(4, 2, c.frames));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PngSeries, testing::ValuesIn(series_cases()), CaseName());

// A text chunk that inflates to 70 MiB is a file built to exhaust memory: the
// run stops at it and leaves no movie. Its 70 MiB are compressed here, in the
// test, and not in the table above, which every test process builds while
// the tests are registered.
TEST(PngSeries, StopsAtATextChunkBuiltToExhaustMemory) {
  TempDir dir;
  write_bytes(dir / "f000001.png", make_png(make_picture(4, 2, 1), PngOptions{PngColour::rgb, 8, false, 70 << 20}));
  const RunResult run = run_in_process({dir / "f000001", dir / "movie"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "\nError reading " + dir.path() + "/f000001.png \n");
  EXPECT_EQ(dir.names().size(), 1u) << "a movie or a temporary file was left";
}

}  // namespace
}  // namespace reeljoin::test
