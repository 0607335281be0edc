// PNG encoding, read back by the suite's own PNG reader.

#include "suite/png_write.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "suite/png_image.h"

namespace suite {
namespace {

TEST(EncodePng, WritesThePixelsAsGivenTopRowFirst) {
  // 2 x 2: red, green over blue, white.
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  std::string png = EncodePng(2, 2, rgb);
  ASSERT_FALSE(png.empty());
  // The stream reads straight from the bytes of png, so png has to stay alive and unchanged until
  // the file is closed. It is declared first and thus destroyed last.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(png.data(), png.size(), "rb"), std::fclose);
  const std::unique_ptr<std::uint8_t[]> frame = ReadPngFrame(file.get(), 2, 2);
  ASSERT_NE(frame, nullptr);
  // The frame is bottom-up, blue, green, red.
  EXPECT_EQ(std::vector<std::uint8_t>(frame.get(), frame.get() + 12),
            (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0}));
}

TEST(EncodePng, RefusesSizesThatDoNotMatchThePixels) {
  // 12 bytes are 4 pixels of 3 samples. They fit 2 x 2 and 4 x 1, while 3 x 2 would need 18.
  const std::vector<std::uint8_t> rgb(12);
  EXPECT_TRUE(EncodePng(0, 2, rgb).empty());
  EXPECT_TRUE(EncodePng(2, 0, {}).empty());
  EXPECT_TRUE(EncodePng(3, 2, rgb).empty());
  EXPECT_TRUE(EncodePng(2, 2, std::vector<std::uint8_t>(11)).empty());
  EXPECT_FALSE(EncodePng(4, 1, rgb).empty());
}

using Samples = std::vector<std::uint16_t>;

// Takes its own copy because fmemopen wants a writable buffer, which must outlive the reading. A
// stream that cannot be opened gives nullopt, the same as a failed read.
std::optional<PngSamples> Decode(std::string png) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(png.data(), png.size(), "rb"), std::fclose);
  return file ? ReadPngSamples(file.get()) : std::nullopt;
}

// 3x2 pixels: red, green, blue samples, top row first.
const Samples kEight = {255, 0, 0, 1, 2, 3, 254, 128, 7, 0, 0, 0, 10, 20, 30, 255, 255, 255};
// Samples such as 258 (bytes 1, 2) and 513 (bytes 2, 1) would trade values if the two bytes were
// written in the wrong order.
const Samples kSixteen = {65535, 0, 0, 258, 513, 1, 0x1234, 0xFEDC, 7, 0, 0, 0, 10, 20, 30, 65535, 65535, 256};

// 16-bit samples and the chunks of light, as motion blur writes its frames.
TEST(EncodePng, SamplesAndLightReadBackAsWritten) {
  struct Case {
    const Samples* samples;
    int bits;
    PngLight light;
    Samples read;
  };
  Samples widened;
  // The reader returns 8-bit samples stretched to 16 bits: 255 x 257 = 65535, 128 x 257 = 32896.
  for (const std::uint16_t sample : kEight) widened.push_back(static_cast<std::uint16_t>(sample * 257));
  const Case cases[] = {
      {&kEight, 8, {true, 45455}, widened},
      {&kSixteen, 16, {true, 45455}, kSixteen},
      {&kSixteen, 16, {false, 100000}, kSixteen},
      {&kEight, 8, {}, widened},
  };
  for (const Case& c : cases) {
    const std::string png = EncodePng(3, 2, *c.samples, c.bits, c.light);
    ASSERT_FALSE(png.empty());
    // Byte 24 follows the 8-byte signature, the chunk's length and type (4 each), and the width
    // and height (4 each).
    EXPECT_EQ(static_cast<int>(png.at(24)), c.bits);  // IHDR's bit depth
    const std::optional<PngSamples> read = Decode(png);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 3u);
    EXPECT_EQ(read->height, 2u);
    EXPECT_EQ(read->rgb, c.read);
    EXPECT_EQ(read->light, c.light);
  }
  // Depth 12 is refused although the sample count fits. On the next line the depth is fine, but 3
  // x 3 pixels need 27 samples and there are 18.
  EXPECT_TRUE(EncodePng(3, 2, kEight, 12, {}).empty());
  EXPECT_TRUE(EncodePng(3, 3, kEight, 8, {}).empty());
}

}  // namespace
}  // namespace suite
