/*
 * Checks the bytes of movies made from small image series, and the arithmetic that decides a
 * movie's rate field and whether its sizes fit. The layout cases join real images in a scratch
 * folder, then compare fixed offsets and finally the whole file with a movie built in the test.
 * The tables after them call the size functions directly, so sizes near 32-bit limits need no
 * files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reeljoin/avi_writer.h"
#include "test_support.h"

namespace reeljoin::test {
namespace {

// A series of bottom-left raw images and the numbers its movie must carry.
struct Layout {
  std::uint16_t width;
  std::uint16_t height;
  std::uint32_t frames;
  // The file length less the 8 bytes of the RIFF header: 461088 - 8 = 461080 in the first case.
  std::uint32_t riffSize;
  // Counts the four bytes of "movi" and each chunk with its 8-byte header: 4 + 2 x 230408 =
  // 460820.
  std::uint32_t movieListSize;
  std::uint32_t indexAt;
  std::uint32_t fileLength;
  std::uint32_t maxBytesPerSecond;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.frames << " x " << l.width << "x" << l.height; }

class MovieLayout : public testing::TestWithParam<Layout> {};

TEST_P(MovieLayout, MatchesTheFileTable) {
  const Layout& l = GetParam();
  TempDir dir;
  std::vector<Bytes> frames;
  for (std::uint32_t k = 0; k < l.frames; ++k) {
    const Picture picture = MakePicture(l.width, l.height, static_cast<int>(k));
    // The fixed zeros leave room for one digit, so a case can have at most nine frames.
    WriteBytes(dir / ("f00000" + std::to_string(k + 1) + ".tga"), MakeTga(picture));
    frames.push_back(BottomUp(picture));
  }
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
  ASSERT_EQ(run.status, 0) << run.out;
  const Bytes movie = ReadBytes(dir / "movie.avi");

  // Stops here on a wrong length, before the offsets below are read.
  ASSERT_EQ(movie.size(), l.fileLength);
  EXPECT_EQ(U32At(movie, 4), l.riffSize);
  EXPECT_EQ(U32At(movie, 224), l.movieListSize);
  EXPECT_EQ(U32At(movie, 36), l.maxBytesPerSecond);
  const std::uint32_t f = (3U * l.width + 3) / 4 * 4 * l.height;  // rows padded to four bytes
  for (std::uint32_t k = 0; k < l.frames; ++k) {
    const std::size_t chunkAt = 232 + k * (f + 8);
    EXPECT_EQ(FourccAt(movie, chunkAt), "00db") << "chunk " << k;
    EXPECT_EQ(U32At(movie, chunkAt + 4), f) << "chunk " << k;
    // Offsets count from "movi" at 228, so entry 0 holds 4 for the chunk at 232; with 3 x 3 frames
    // entry 1 holds 4 + 44 = 48.
    EXPECT_EQ(U32At(movie, l.indexAt + 8 + 16 * k + 8), 4 + k * (f + 8)) << "index entry " << k;
  }
  EXPECT_EQ(FourccAt(movie, l.indexAt), "idx1");
  EXPECT_EQ(U32At(movie, l.indexAt + 4), 16 * l.frames);
  // Covers the pixels and the header fields not checked singly above.
  EXPECT_EQ(movie, ExpectedMovie(l.width, l.height, frames));
}

INSTANTIATE_TEST_SUITE_P(Series, MovieLayout,
                         testing::Values(Layout{320, 240, 2, 461080, 460820, 461048, 461088, 6905088},
                                         Layout{2, 2, 1, 272, 28, 256, 280, 479},   // rows of 6 bytes padded to 8
                                         Layout{3, 3, 2, 352, 92, 320, 360, 1078},  // 9 to 12: chunks of 36, not 27
                                         Layout{150, 2, 1, 1160, 916, 1144, 1168, 27092}));  // 450 to 452

struct Rate {
  std::uint64_t frame_size;
  std::uint32_t maxBytesPerSecond;
};

TEST(MaxBytesPerSecond, IsTheFrameSizeTimes2997TruncatedAndClamped) {
  // 143308885 x 29.97 is 4294967283.45, cut to 4294967283; one byte more passes 2^32 - 1 and is
  // clamped.
  for (const Rate& rate :
       {Rate{230400, 6905088}, Rate{921600, 27620352}, Rate{2359296, 70708101}, Rate{12, 359},
        Rate{143308885, 4294967283U}, Rate{143308886, 4294967295U}, Rate{4294967295U, 4294967295U}}) {
    EXPECT_EQ(MaxBytesPerSecond(rate.frame_size, kDefaultFrameRate), rate.maxBytesPerSecond) << rate.frame_size;
  }
}

struct Fit {
  std::uint64_t frame_size;
  std::uint64_t frames;
  bool fits;
};

TEST(MovieFits, WhileTheRiffSizeFitsIn32Bits) {
  // The RIFF size is 232 + N x (F + 24): one frame of 4294967039 bytes gives exactly 2^32 - 1, and
  // 178956961 empty frames give 2^32, one too many.
  for (const Fit& fit : {Fit{230400, 18639, true}, Fit{230400, 18640, false}, Fit{4294967295U - 256, 1, true},
                         Fit{4294967295U - 255, 1, false}, Fit{3ULL * 65535 * 65535, 1, false}, Fit{0, 178956960, true},
                         Fit{0, 178956961, false}}) {
    EXPECT_EQ(MovieFits(fit.frame_size, fit.frames), fit.fits) << fit.frame_size << " x " << fit.frames;
  }
}

struct Sides {
  std::uint32_t width;
  std::uint32_t height;
  bool fit;
};

// Past 2^31 - 1 a side is refused: there a frame's size can wrap, as that of
// 1840874246 x 3340214413 pixels, rows of 5522622740 bytes, wraps to 4 bytes.
TEST(SidesFit, UpTo2To31Less1) {
  for (const Sides& sides :
       {Sides{0x7FFFFFFF, 0x7FFFFFFF, true}, Sides{1, 1, true}, Sides{0x80000000, 1, false},
        Sides{1, 0x80000000, false}, Sides{1840874246, 3340214413U, false}, Sides{0xFFFFFFFF, 0xFFFFFFFF, false}}) {
    EXPECT_EQ(SidesFit(sides.width, sides.height), sides.fit) << sides.width << " x " << sides.height;
  }
  // The largest allowed sides, rows padded to 6442450944 bytes, still stay below 2^64.
  EXPECT_EQ(frame_bytes(0x7FFFFFFF, 0x7FFFFFFF), 13835058048839712768ULL);
}

}  // namespace
}  // namespace reeljoin::test
