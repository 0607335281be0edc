#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "test_support.h"

namespace reeljoin::test {
namespace {

struct Encoding {
  std::string name;
  TgaOptions options;
};

void PrintTo(const Encoding& c, std::ostream* os) { *os << c.name; }

class TgaEncoding : public testing::TestWithParam<Encoding> {};

// However an image stores the picture, the movie carries it bottom row first,
// left to right, so it plays right side up.
TEST_P(TgaEncoding, GivesTheSameFrame) {
  const Picture picture = MakePicture(5, 3, 1);  // odd width: rows of 15 bytes
  TempDir dir;
  WriteBytes(dir / "f000001.tga", MakeTga(picture, GetParam().options));
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "\nWriting Frame 0\nDone");
  EXPECT_EQ(ReadBytes(dir / "movie.avi"), ExpectedMovie(5, 3, {BottomUp(picture)}));
}

INSTANTIATE_TEST_SUITE_P(
    Images, TgaEncoding,
    testing::Values(
        Encoding{"raw_bottom_left", {}}, Encoding{"raw_top_left", TgaOptions{}.WithOrigin(Origin::TopLeft)},
        Encoding{"raw_bottom_right", TgaOptions{}.WithOrigin(Origin::BottomRight)},
        Encoding{"raw_top_right", TgaOptions{}.WithOrigin(Origin::TopRight)},
        Encoding{"raw_with_image_id", TgaOptions{}.WithOrigin(Origin::TopLeft).WithId("frame one")},
        Encoding{"raw_with_colour_map", TgaOptions{}.WithColourMap(4)},
        Encoding{"rle_bottom_left", TgaOptions{}.WithType(10)},
        Encoding{"rle_top_left", TgaOptions{}.WithType(10).WithOrigin(Origin::TopLeft)},
        Encoding{"rle_top_right_with_image_id", TgaOptions{}.WithType(10).WithOrigin(Origin::TopRight).WithId("x")},
        // POV-Ray's +UA: the alpha byte after each pixel is dropped.
        Encoding{"alpha_raw_top_left", TgaOptions{}.WithDepth(32).WithOrigin(Origin::TopLeft)},
        Encoding{"alpha_raw_bottom_right", TgaOptions{}.WithDepth(32).WithOrigin(Origin::BottomRight)},
        Encoding{"alpha_rle_top_left", TgaOptions{}.WithDepth(32).WithType(10).WithOrigin(Origin::TopLeft)},
        Encoding{"alpha_rle_bottom_left_with_image_id", TgaOptions{}.WithDepth(32).WithType(10).WithId("alpha")}),
    CaseName());

// Packets may run across rows: a row's end does not end a packet.
TEST(RunLengthPackets, CrossRows) {
  TempDir dir;
  const Bytes tga{0,    0,  10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20,  // 2x2, top-down, type 10
                  0x02, 1,  2,  3, 4, 5, 6, 7, 8, 9,                              // three raw pixels
                  0x80, 10, 11, 12};                                              // a run of one
  WriteBytes(dir / "f000001.tga", tga);
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(ReadBytes(dir / "movie.avi"), ExpectedMovie(2, 2, {{7, 8, 9, 10, 11, 12, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}}));
}

// A run packet longer than the frame fills the frame and no more.
TEST(RunLengthPackets, StopAtTheEndOfTheFrame) {
  TempDir dir;
  const Bytes tga{0,    0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0,  // 2x1, type 10
                  0xFF, 1, 2,  3,                                             // 128 pixels of 1,2,3
                  0x80, 9, 9,  9};                                            // one pixel too many
  WriteBytes(dir / "f000001.tga", tga);
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(ReadBytes(dir / "movie.avi"), ExpectedMovie(2, 1, {{1, 2, 3, 1, 2, 3, 0, 0}}));
}

// Runs short and long, ending anywhere in a row of 43 pixels, next to the
// row's end and next to each other: each writes its own pixels and no others,
// in whichever order the rows come.
TEST(RunLengthPackets, OfEveryLengthFillTheirPixelsOnly) {
  Picture picture{43, 3, {}};
  for (std::uint8_t y = 0; y < 3; ++y) {
    std::uint8_t colour = 0;
    for (const int length : {1, 2, 7, 8, 9, 16}) {  // 43 pixels
      ++colour;
      for (int i = 0; i < length; ++i)
        picture.bgr.insert(picture.bgr.end(), {colour, y, static_cast<std::uint8_t>(length)});
    }
  }
  for (const Origin origin : {Origin::TopLeft, Origin::BottomLeft, Origin::TopRight}) {
    TempDir dir;
    WriteBytes(dir / "f000001.tga", MakeTga(picture, TgaOptions{}.WithType(10).WithOrigin(origin)));
    const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadBytes(dir / "movie.avi"), ExpectedMovie(43, 3, {BottomUp(picture)}));
  }
}

// An image whose data ends after a short run in a wide row is black from
// the run's end on.
TEST(RunLengthPackets, EndingAfterAShortRunLeavesTheRestBlack) {
  TempDir dir;
  const Bytes tga{0,    0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 2, 0, 24, 0x20,  // 40x2, top-down, type 10
                  0x82, 1, 2,  3};                                                // a run of three, then nothing
  WriteBytes(dir / "f000001.tga", tga);
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  Bytes frame(2 * 120, 0);
  for (std::size_t i = 0; i < 3; ++i) std::copy_n(Bytes{1, 2, 3}.begin(), 3, frame.begin() + 120 + 3 * i);
  EXPECT_EQ(ReadBytes(dir / "movie.avi"), ExpectedMovie(40, 2, {frame}));
}

}  // namespace
}  // namespace reeljoin::test
