/*
 * Checks that is_complete_image accepts an image file only when it is whole and has the expected
 * format and size. The helpers build PNG and TGA files byte by byte in memory; the test cuts or
 * alters them, writes each to disk and compares the verdict with the table. The files carry no
 * real picture, so the expectations rest on the structure and lengths of the file, not on decoded
 * pixels.
 */
#include "reelrender/image_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "test_support.h"

namespace reelrender {
namespace {

// The casts keep the low byte of each shifted value, so 13 becomes 00 00 00 0D. PNG stores its
// numbers with the high byte first.
std::string big_endian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// TGA stores the low byte first: 32 becomes 20 00. The braces make a string of exactly these two
// characters, not a count and a fill character.
std::string little_endian16(std::uint32_t value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }

const std::string kIend("\0\0\0\0IEND\xAE\x42\x60\x82", 12);

// A PNG laid out as POV-Ray writes one: signature, IHDR, one IDAT (its
// contents do not matter here), IEND.
std::string png(std::uint32_t width, std::uint32_t height) {
  std::string file("\x89PNG\r\n\x1A\n", 8);
  file += big_endian32(13) + "IHDR" + big_endian32(width) + big_endian32(height) + std::string("\x08\x02\0\0\0", 5);
  file += "CRC!";
  file += big_endian32(4) + "IDAT" + "data" + "CRC!";
  return file + kIend;
}

// 26 bytes: two 4-byte offsets, both zero, then the 18-byte signature including its final NUL. The
// length is given so that this NUL is kept.
const std::string kTgaFooter = std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18);

// A TGA as POV-Ray writes one: header, pixels (raw, or some run-length
// packets), then the TGA 2.0 footer.
std::string tga(std::uint8_t type, std::uint32_t width, std::uint32_t height, std::uint8_t depth = 24) {
  std::string file(18, '\0');
  file[2] = static_cast<char>(type);
  file.replace(12, 2, little_endian16(width));
  file.replace(14, 2, little_endian16(height));
  file[16] = static_cast<char>(depth);
  // Type 2 is uncompressed colour and gets its full pixel data: 32 x 24 at 24 bits is 2304 bytes.
  // Other types get one 4-byte packet, which covers just two pixels.
  file += type == 2 ? std::string(std::size_t{width} * height * (depth / 8U), '\x7F') : std::string("\x81\x10\x20\x30", 4);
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
  const std::string whole_png = png(32, 24);
  const std::string raw_tga = tga(2, 32, 24);
  // The cut sizes follow the builders: 12 is the length of the IEND chunk, and erase(18, 100)
  // takes 100 bytes of pixels right after the 18-byte header while the footer stays in place. The
  // run-length file passes with a single packet, so its pixels are not expected to be counted. A
  // raw TGA is accepted for tga-rle too.
  const Case cases[] = {
      {"png", whole_png, ImageFormat::png, true},
      {"png cut in its IEND", whole_png.substr(0, whole_png.size() - 1), ImageFormat::png, false},
      {"png without IEND", whole_png.substr(0, whole_png.size() - 12), ImageFormat::png, false},
      {"png of another width", png(33, 24), ImageFormat::png, false},
      {"png of another height", png(32, 25), ImageFormat::png, false},
      {"png signature damaged", "\x88" + whole_png.substr(1), ImageFormat::png, false},
      {"png asked as tga", whole_png, ImageFormat::tga, false},
      {"empty file", "", ImageFormat::png, false},
      {"only the trailer", kIend, ImageFormat::png, false},
      {"raw tga", raw_tga, ImageFormat::tga, true},
      {"raw tga asked as tga-rle", raw_tga, ImageFormat::tga_rle, true},
      {"32-bit raw tga", tga(2, 32, 24, 32), ImageFormat::tga, true},
      {"run-length tga", tga(10, 32, 24), ImageFormat::tga_rle, true},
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
