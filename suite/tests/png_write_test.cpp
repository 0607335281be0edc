// PNG encoding, read back by the suite's own PNG reader.

#include "suite/png_write.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "suite/png_image.h"

namespace suite {
namespace {

TEST(EncodePng, WritesThePixelsAsGivenTopRowFirst) {
  // 2 x 2: red, green over blue, white.
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  std::string png = EncodePng(2, 2, rgb);
  ASSERT_FALSE(png.empty());
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(png.data(), png.size(), "rb"), std::fclose);
  const std::unique_ptr<std::uint8_t[]> frame = ReadPngFrame(file.get(), 2, 2);
  ASSERT_NE(frame, nullptr);
  // The frame is bottom-up, blue, green, red.
  EXPECT_EQ(std::vector<std::uint8_t>(frame.get(), frame.get() + 12),
            (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0}));
}

TEST(EncodePng, RefusesSizesThatDoNotMatchThePixels) {
  const std::vector<std::uint8_t> rgb(12);
  EXPECT_TRUE(EncodePng(0, 2, rgb).empty());
  EXPECT_TRUE(EncodePng(2, 0, {}).empty());
  EXPECT_TRUE(EncodePng(3, 2, rgb).empty());
  EXPECT_TRUE(EncodePng(2, 2, std::vector<std::uint8_t>(11)).empty());
  EXPECT_FALSE(EncodePng(4, 1, rgb).empty());
}

}  // namespace
}  // namespace suite
