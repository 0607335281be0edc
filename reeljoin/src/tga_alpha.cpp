/*
 * Fills an alpha plane, one byte a pixel and bottom row first, from the fourth byte of each 32-bit
 * TGA pixel. Raw and run-length data share one loop that walks the file's order. The plane must
 * hold width times height bytes.
 */
#include "reeljoin/tga_alpha.h"

#include <algorithm>

namespace reeljoin {

namespace {

constexpr std::size_t kPixelBytes = 4;
constexpr std::uint8_t kRightToLeft = 0x10;  // descriptor bit 4
constexpr std::uint8_t kTopDown = 0x20;      // descriptor bit 5

}  // namespace

void DecodeTgaAlpha(const suite::TgaHeader& header, std::span<const std::uint8_t> data, std::span<std::uint8_t> alpha) {
  if (header.pixelDepth != 32) {
    std::fill(alpha.begin(), alpha.end(), 0xFF);
    return;
  }
  // Pixels that short data never reaches stay 0, fully transparent.
  std::fill(alpha.begin(), alpha.end(), 0);
  const std::size_t width = header.width;
  const std::size_t pixels = width * header.height;
  const bool runLength = header.imageType == suite::kTgaRleTrueColour;
  // The image ID and colour map: what the data limit holds beyond the pixels.
  const std::uint64_t skip = suite::TgaDataLimit(header) - pixels * (kPixelBytes + (runLength ? 1 : 0));
  // Held to the data's size, so that data.size() - at cannot wrap below.
  std::size_t at = static_cast<std::size_t>(std::min<std::uint64_t>(skip, data.size()));
  // The pixels in file order; each alpha byte goes to its place in the plane.
  const auto place = [&](std::size_t k, std::uint8_t value) {
    // In a 4x3 top-down image, pixel 1 lands in row 2 at byte 9; if also right to left, at byte
    // 10.
    const std::size_t fileRow = k / width;
    std::size_t x = k % width;
    const std::size_t row = (header.descriptor & kTopDown) != 0 ? header.height - 1 - fileRow : fileRow;
    if ((header.descriptor & kRightToLeft) != 0) x = width - 1 - x;
    alpha[row * width + x] = value;
  };
  std::size_t k = 0;
  while (k < pixels) {
    // Raw data is taken as one literal packet of all the pixels.
    std::size_t count = pixels - k;
    bool run = false;
    if (runLength) {
      if (at >= data.size()) return;
      const unsigned packet = data[at++];
      // 0x83 repeats one pixel four times, 0x03 precedes four separate ones; the cap keeps an
      // overlong packet inside the plane.
      count = std::min<std::size_t>((packet & 0x7FU) + 1, pixels - k);
      run = (packet & 0x80U) != 0;
    }
    if (run) {
      if (data.size() - at < kPixelBytes) return;
      const std::uint8_t value = data[at + 3];
      at += kPixelBytes;
      for (std::size_t i = 0; i < count; ++i) place(k++, value);
      continue;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (data.size() - at < kPixelBytes) return;
      place(k++, data[at + 3]);
      at += kPixelBytes;
    }
  }
}

}  // namespace reeljoin
