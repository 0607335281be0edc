/*
 * Writes PNG and TGA files, whole or damaged in one particular way, and checks whether
 * IsCompleteImage accepts them for a 32x24 render. The helpers build TGA bytes by hand and patch
 * finished files, while the PNG parts come from the test support code. One table then pairs each
 * file with the format asked for and the expected answer. Paths that hold no readable image are
 * checked at the end.
 */
#include "reelrender/image_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "test_support.h"

namespace reelrender {
namespace {

// The low byte comes first and anything above 16 bits is dropped: 258 becomes the bytes 2 and 1.
std::string LittleEndian16(std::uint32_t value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }

using test::PngChunk;
using test::PngFile;
using test::PngPixelData;

// The PNG with `count` bytes from `at` replaced by `byte`, its chunks' CRCs
// left as they were.
std::string overwritten(std::string file, std::size_t at, std::size_t count, char byte = '\0') {
  // As many bytes go in as come out, so the offsets of everything after them stay valid.
  return file.replace(at, count, count, byte);
}

// The text ends in a zero byte that belongs to the footer. Its length of 18 is therefore given,
// since a plain C string would stop before that byte.
const std::string kTgaFooter = std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18);

// A TGA as POV-Ray writes one: header, pixels (raw, or some run-length
// packets), then the TGA 2.0 footer.
std::string tga(std::uint8_t type, std::uint32_t width, std::uint32_t height, std::uint8_t depth = 24) {
  // The header is 18 bytes, and those not set below stay zero.
  std::string file(18, '\0');
  file[2] = static_cast<char>(type);
  file.replace(12, 2, LittleEndian16(width));
  file.replace(14, 2, LittleEndian16(height));
  file[16] = static_cast<char>(depth);
  // Run-length pixels as run packets of up to 128 pixels, one colour each.
  std::string packets;
  // The 768 pixels of a 32x24 image make six packets of 128. The minimum lets a last, shorter
  // packet end the loop at exactly 0, so the unsigned count cannot wrap.
  for (std::size_t left = std::size_t{width} * height; left > 0; left -= std::min<std::size_t>(left, 128)) {
    // The high bit marks a run and the low seven bits hold its length less one, so 128 pixels give
    // 0xFF.
    packets += static_cast<char>(0x80 | (std::min<std::size_t>(left, 128) - 1));
    packets += std::string(depth / 8U, static_cast<char>(left));
  }
  // Every type but 2 gets the packets, the grey type 3 included.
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
  const std::string wholePng = PngFile(32, 24);
  const std::string rawTga = tga(2, 32, 24);
  const std::string rleTga = tga(10, 32, 24);
  // The IDAT chunk's data: after signature, IHDR chunk, and its length and type.
  const std::size_t idatData = 8 + 25 + 8;
  // The pixel data is a zlib stream that ends in its four-byte Adler-32, so changing the byte at
  // idatSize - 1 damages the checksum and not the pixels.
  const std::size_t idatSize = PngPixelData(32, 24).size();
  // Patching a finished PNG leaves a stale CRC, while changed data passed to PngFile gets a right
  // one, so only the data can give it away. In the run-length case, erase(18 + 4, 4) removes the
  // second packet, one count byte and three colour bytes, and with it 128 pixels.
  const Case cases[] = {
      {"png", wholePng, ImageFormat::Png, true},
      {"png cut in its IEND", wholePng.substr(0, wholePng.size() - 1), ImageFormat::Png, false},
      {"png without IEND", wholePng.substr(0, wholePng.size() - 12), ImageFormat::Png, false},
      {"png of another width", PngFile(33, 24), ImageFormat::Png, false},
      {"png of another height", PngFile(32, 25), ImageFormat::Png, false},
      {"png signature damaged", "\x88" + wholePng.substr(1), ImageFormat::Png, false},
      {"png with its pixel data zeroed", overwritten(wholePng, idatData, idatSize), ImageFormat::Png, false},
      {"png with its pixel data zeroed, its CRC right", PngFile(32, 24, std::string(idatSize, '\0')), ImageFormat::Png,
       false},
      {"png with one byte of its pixel data changed", overwritten(wholePng, idatData + idatSize / 2, 1, 'x'),
       ImageFormat::Png, false},
      {"png whose Adler-32 is wrong, its CRC right",
       PngFile(32, 24, overwritten(PngPixelData(32, 24), idatSize - 1, 1, 'x')), ImageFormat::Png, false},
      {"png short of rows, its checksums right", PngFile(32, 24, PngPixelData(32, 23)), ImageFormat::Png, false},
      {"png with a damaged IHDR CRC", overwritten(wholePng, 8 + 21, 1, 'x'), ImageFormat::Png, false},
      {"png asked as tga", wholePng, ImageFormat::Tga, false},
      {"empty file", "", ImageFormat::Png, false},
      {"only the trailer", PngChunk("IEND", ""), ImageFormat::Png, false},
      {"raw tga", rawTga, ImageFormat::Tga, true},
      {"raw tga asked as tga-rle", rawTga, ImageFormat::TgaRle, true},
      {"32-bit raw tga", tga(2, 32, 24, 32), ImageFormat::Tga, true},
      {"run-length tga", rleTga, ImageFormat::TgaRle, true},
      {"32-bit run-length tga", tga(10, 32, 24, 32), ImageFormat::TgaRle, true},
      {"run-length tga short of pixels, its footer kept", std::string(rleTga).erase(18 + 4, 4), ImageFormat::TgaRle,
       false},
      {"raw tga without footer", rawTga.substr(0, rawTga.size() - kTgaFooter.size()), ImageFormat::Tga, false},
      {"raw tga cut in its footer", rawTga.substr(0, rawTga.size() - 1), ImageFormat::Tga, false},
      {"raw tga short of pixels", tga(2, 32, 24).erase(18, 100), ImageFormat::Tga, false},
      {"raw tga of another size", tga(2, 16, 24), ImageFormat::Tga, false},
      {"16-bit tga", tga(2, 32, 24, 16), ImageFormat::Tga, false},
      {"grey tga", tga(3, 32, 24, 24), ImageFormat::Tga, false},
      {"tga asked as png", rawTga, ImageFormat::Png, false},
  };
  for (const Case& c : cases) {
    // The name has no extension, so the format can come only from the argument.
    const std::string path = dir / "image";
    test::WriteText(path, c.bytes);
    EXPECT_EQ(IsCompleteImage(path, c.format, 32, 24), c.complete) << c.name;
  }
  // A missing file and a folder have to give false; an exception would fail the test.
  EXPECT_FALSE(IsCompleteImage(dir / "missing.png", ImageFormat::Png, 32, 24));
  EXPECT_FALSE(IsCompleteImage(dir.path(), ImageFormat::Png, 32, 24)) << "a folder";
}

}  // namespace
}  // namespace reelrender
