#include "reelrender/image_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "test_support.h"

namespace reelrender {
namespace {

std::string little_endian16(std::uint32_t value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }

using test::png_chunk;
using test::png_file;
using test::png_pixel_data;

// The PNG with `count` bytes from `at` replaced by `byte`, its chunks' CRCs
// left as they were.
std::string overwritten(std::string file, std::size_t at, std::size_t count, char byte = '\0') {
  return file.replace(at, count, count, byte);
}

const std::string kTgaFooter = std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18);

// A TGA as POV-Ray writes one: header, pixels (raw, or some run-length
// packets), then the TGA 2.0 footer.
std::string tga(std::uint8_t type, std::uint32_t width, std::uint32_t height, std::uint8_t depth = 24) {
  std::string file(18, '\0');
  file[2] = static_cast<char>(type);
  file.replace(12, 2, little_endian16(width));
  file.replace(14, 2, little_endian16(height));
  file[16] = static_cast<char>(depth);
  // Run-length pixels as run packets of up to 128 pixels, one colour each.
  std::string packets;
  for (std::size_t left = std::size_t{width} * height; left > 0; left -= std::min<std::size_t>(left, 128)) {
    packets += static_cast<char>(0x80 | (std::min<std::size_t>(left, 128) - 1));
    packets += std::string(depth / 8U, static_cast<char>(left));
  }
  file += type == 2 ? std::string(std::size_t{width} * height * (depth / 8U), '\x7F') : packets;
  return file + kTgaFooter;
}

TEST(ImageCheck, WholeImagesOfTheRunsSizeAreComplete) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    ImageFormat format;
    bool complete;
  };
  const std::string whole_png = png_file(32, 24);
  const std::string raw_tga = tga(2, 32, 24);
  const std::string rle_tga = tga(10, 32, 24);
  // The IDAT chunk's data: after signature, IHDR chunk, and its length and type.
  const std::size_t idat_data = 8 + 25 + 8;
  const std::size_t idat_size = png_pixel_data(32, 24).size();
  const Case cases[] = {
      {"png", whole_png, ImageFormat::png, true},
      {"png cut in its IEND", whole_png.substr(0, whole_png.size() - 1), ImageFormat::png, false},
      {"png without IEND", whole_png.substr(0, whole_png.size() - 12), ImageFormat::png, false},
      {"png of another width", png_file(33, 24), ImageFormat::png, false},
      {"png of another height", png_file(32, 25), ImageFormat::png, false},
      {"png signature damaged", "\x88" + whole_png.substr(1), ImageFormat::png, false},
      {"png with its pixel data zeroed", overwritten(whole_png, idat_data, idat_size), ImageFormat::png, false},
      {"png with its pixel data zeroed, its CRC right", png_file(32, 24, std::string(idat_size, '\0')), ImageFormat::png,
       false},
      {"png with one byte of its pixel data changed", overwritten(whole_png, idat_data + idat_size / 2, 1, 'x'),
       ImageFormat::png, false},
      {"png whose Adler-32 is wrong, its CRC right", png_file(32, 24, overwritten(png_pixel_data(32, 24), idat_size - 1, 1, 'x')),
       ImageFormat::png, false},
      {"png short of rows, its checksums right", png_file(32, 24, png_pixel_data(32, 23)), ImageFormat::png, false},
      {"png with a damaged IHDR CRC", overwritten(whole_png, 8 + 21, 1, 'x'), ImageFormat::png, false},
      {"png asked as tga", whole_png, ImageFormat::tga, false},
      {"empty file", "", ImageFormat::png, false},
      {"only the trailer", png_chunk("IEND", ""), ImageFormat::png, false},
      {"raw tga", raw_tga, ImageFormat::tga, true},
      {"raw tga asked as tga-rle", raw_tga, ImageFormat::tga_rle, true},
      {"32-bit raw tga", tga(2, 32, 24, 32), ImageFormat::tga, true},
      {"run-length tga", rle_tga, ImageFormat::tga_rle, true},
      {"32-bit run-length tga", tga(10, 32, 24, 32), ImageFormat::tga_rle, true},
      {"run-length tga short of pixels, its footer kept", std::string(rle_tga).erase(18 + 4, 4), ImageFormat::tga_rle,
       false},
      {"raw tga without footer", raw_tga.substr(0, raw_tga.size() - kTgaFooter.size()), ImageFormat::tga, false},
      {"raw tga cut in its footer", raw_tga.substr(0, raw_tga.size() - 1), ImageFormat::tga, false},
      {"raw tga short of pixels", tga(2, 32, 24).erase(18, 100), ImageFormat::tga, false},
      {"raw tga of another size", tga(2, 16, 24), ImageFormat::tga, false},
      {"16-bit tga", tga(2, 32, 24, 16), ImageFormat::tga, false},
      {"grey tga", tga(3, 32, 24, 24), ImageFormat::tga, false},
      {"tga asked as png", raw_tga, ImageFormat::png, false},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "image";
    test::write_text(path, c.bytes);
    EXPECT_EQ(is_complete_image(path, c.format, 32, 24), c.complete) << c.name;
  }
  EXPECT_FALSE(is_complete_image(dir / "missing.png", ImageFormat::png, 32, 24));
  EXPECT_FALSE(is_complete_image(dir.path(), ImageFormat::png, 32, 24)) << "a folder";
}

}  // namespace
}  // namespace reelrender
