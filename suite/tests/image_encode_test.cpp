/*
 * Encodes small images in memory and decodes them with the suite's own readers, so the encoders
 * are judged mainly by the pixels and light that come back. PNG samples return as 16-bit values,
 * top row first, so 8-bit input is compared widened. TGA pixels are compared with a bottom-up
 * frame built by hand, the same one for raw and run-length data.
 */
#include "suite/image_encode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "suite/png_image.h"
#include "suite/tga_image.h"

namespace suite {
namespace {

using Samples = std::vector<std::uint16_t>;

// Takes its own copy, as fmemopen wants a writable pointer; the stream reads that buffer in place
// and is closed before the copy goes.
std::optional<PngSamples> Decode(std::string png) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(png.data(), png.size(), "rb"), std::fclose);
  return file ? ReadPngSamples(file.get()) : std::nullopt;
}

// 3x2 pixels: red, green, blue samples, top row first.
const Samples kEight = {255, 0, 0, 1, 2, 3, 254, 128, 7, 0, 0, 0, 10, 20, 30, 255, 255, 255};
// 258 is 0x0102 and 513 is 0x0201, so swapped bytes would turn one into the other and show.
const Samples kSixteen = {65535, 0, 0, 258, 513, 1, 0x1234, 0xFEDC, 7, 0, 0, 0, 10, 20, 30, 65535, 65535, 256};

TEST(EncodePng, SamplesAndLightReadBackAsWritten) {
  struct Case {
    const Samples* samples;
    int bits;
    PngLight light;
    Samples read;
  };
  Samples widened;
  // 257 is 0x0101, which repeats the byte in both halves: 255 becomes 65535 and 128 becomes 32896.
  for (const std::uint16_t sample : kEight) widened.push_back(static_cast<std::uint16_t>(sample * 257));
  const Case cases[] = {
      {&kEight, 8, {true, 45455}, widened},
      {&kSixteen, 16, {true, 45455}, kSixteen},
      {&kSixteen, 16, {false, 100000}, kSixteen},
      {&kEight, 8, {}, widened},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> png = EncodePng(3, 2, *c.samples, c.bits, c.light);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(static_cast<int>(png->at(24)), c.bits);  // IHDR's bit depth
    const std::optional<PngSamples> read = Decode(*png);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 3u);
    EXPECT_EQ(read->height, 2u);
    EXPECT_EQ(read->rgb, c.read);
    EXPECT_EQ(read->light, c.light);
  }
  EXPECT_FALSE(EncodePng(3, 2, kEight, 12, {}).has_value());
  // Nine pixels need 27 samples; 18 are given.
  EXPECT_FALSE(EncodePng(3, 3, kEight, 8, {}).has_value());
}

TEST(EncodeTga, RawAndRunLengthDecodeToTheSamePixelsBottomUp) {
  // A row of runs and single pixels: 4 equal, 2 differing, 2 equal.
  Samples row;
  const std::uint16_t colours[8][3] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3},     {1, 2, 3},
                                       {9, 8, 7}, {6, 5, 4}, {200, 0, 100}, {200, 0, 100}};
  for (const auto& colour : colours) row.insert(row.end(), colour, colour + 3);
  Samples image = row;
  // Flipping bit 7 keeps samples within a byte and equal neighbours equal, so this row has the
  // same runs: 200 becomes 72.
  for (const std::uint16_t sample : row) image.push_back(sample ^ 0x80);  // a second row, of other colours
  std::string expected;  // a bottom-up frame: second row first, blue, green, red
  for (std::size_t r = 2; r-- > 0;) {
    for (std::size_t x = 0; x < 8; ++x) {
      for (std::size_t channel = 3; channel-- > 0;) expected += static_cast<char>(image[(r * 8 + x) * 3 + channel]);
    }
  }
  for (const bool runLength : {false, true}) {
    const std::optional<std::string> tga = EncodeTga(8, 2, image, runLength);
    ASSERT_TRUE(tga.has_value());
    // Fatal, as the length computed for the pixel data below would wrap on a shorter file.
    ASSERT_GT(tga->size(), kTgaHeaderSize + 26);
    EXPECT_EQ(tga->substr(tga->size() - 18), std::string("TRUEVISION-XFILE.") + '\0');
    const TgaHeader header = DecodeTgaHeader(std::span<const std::uint8_t, kTgaHeaderSize>(
        reinterpret_cast<const std::uint8_t*>(tga->data()), kTgaHeaderSize));
    EXPECT_EQ(header.imageType, runLength ? kTgaRleTrueColour : kTgaRawTrueColour);
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(tga->data()) + kTgaHeaderSize,
                                             tga->size() - kTgaHeaderSize - 26);
    std::vector<std::uint8_t> frame(8 * 3 * 2);
    EXPECT_EQ(DecodeTgaPixels(header, data, 8 * 3, frame), PixelRead::Complete);
    EXPECT_EQ(std::string(frame.begin(), frame.end()), expected) << runLength;
    if (runLength) {
      // A row fits in a run of 4 (1 + 3 bytes), two raw pixels (1 + 6) and a run of 2 (1 + 3): 15
      // bytes against 24.
      EXPECT_LT(tga->size(), EncodeTga(8, 2, image, false)->size());
    }
  }
}

}  // namespace
}  // namespace suite
