/*
 * Encodes a small image of 16-bit samples raw and run-length coded, and decodes both with the
 * reader from tga_image.h. Both must give the same bottom-up frame in blue, green, red order,
 * which the test builds by hand from the samples.
 */
#include "suite/tga_write.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "suite/tga_image.h"

namespace suite {
namespace {

using Samples = std::vector<std::uint16_t>;

TEST(EncodeTga, RawAndRunLengthDecodeToTheSamePixelsBottomUp) {
  // A row of runs and single pixels: 4 equal, 2 differing, 2 equal.
  Samples row;
  const std::uint16_t colours[8][3] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3},     {1, 2, 3},
                                       {9, 8, 7}, {6, 5, 4}, {200, 0, 100}, {200, 0, 100}};
  for (const auto& colour : colours) row.insert(row.end(), colour, colour + 3);
  Samples image = row;
  // Flipping one bit changes each sample (1 becomes 129, 200 becomes 72) but keeps equal pixels
  // equal, so this row has the same runs.
  for (const std::uint16_t sample : row) image.push_back(sample ^ 0x80);  // a second row, of other colours
  std::string expected;  // a bottom-up frame: second row first, blue, green, red
  for (std::size_t r = 2; r-- > 0;) {
    for (std::size_t x = 0; x < 8; ++x) {
      for (std::size_t channel = 3; channel-- > 0;) expected += static_cast<char>(image[(r * 8 + x) * 3 + channel]);
    }
  }
  for (const bool runLength : {false, true}) {
    const std::string tga = EncodeTga(8, 2, image, runLength);
    ASSERT_FALSE(tga.empty());
    // Keeps the subtractions below from wrapping around: 26 bytes after the pixels are left out of
    // the data.
    ASSERT_GT(tga.size(), kTgaHeaderSize + 26);
    // 17 characters and a closing zero byte, which the string built from the literal does not
    // include.
    EXPECT_EQ(tga.substr(tga.size() - 18), std::string("TRUEVISION-XFILE.") + '\0');
    const TgaHeader header = DecodeTgaHeader(std::span<const std::uint8_t, kTgaHeaderSize>(
        reinterpret_cast<const std::uint8_t*>(tga.data()), kTgaHeaderSize));
    EXPECT_EQ(header.imageType, runLength ? kTgaRleTrueColour : kTgaRawTrueColour);
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(tga.data()) + kTgaHeaderSize,
                                             tga.size() - kTgaHeaderSize - 26);
    std::vector<std::uint8_t> frame(8 * 3 * 2);
    EXPECT_EQ(DecodeTgaPixels(header, data, 8 * 3, frame), PixelRead::Complete);
    EXPECT_EQ(std::string(frame.begin(), frame.end()), expected) << runLength;
    if (runLength) {
      // With TGA packets a row can take 4 + 7 + 4 = 15 bytes instead of 24.
      EXPECT_LT(tga.size(), EncodeTga(8, 2, image, false).size());
    }
  }
}

}  // namespace
}  // namespace suite
