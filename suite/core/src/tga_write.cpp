#include "suite/tga_write.h"

#include <cstring>

namespace suite {

namespace {

void PutLittle16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// One pixel, blue, green, red as TGA stores them.
void PutPixel(std::string& out, const std::uint16_t* rgb) {
  out += static_cast<char>(rgb[2]);
  out += static_cast<char>(rgb[1]);
  out += static_cast<char>(rgb[0]);
}

}  // namespace

std::string EncodeTga(std::uint32_t width, std::uint32_t height, std::span<const std::uint16_t> rgb, bool runLength) {
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF ||
      rgb.size() != std::size_t{width} * std::size_t{height} * 3) {
    return {};
  }
  std::string tga(2, '\0');  // no image ID, no colour map
  tga += static_cast<char>(runLength ? 10 : 2);
  tga.append(9, '\0');  // colour map fields, x and y origin
  PutLittle16(tga, width);
  PutLittle16(tga, height);
  tga += static_cast<char>(24);
  tga += static_cast<char>(0x20);  // top row first
  if (!runLength) {
    for (std::size_t i = 0; i < rgb.size(); i += 3) PutPixel(tga, &rgb[i]);
  } else {
    // Packets never run past a row's end, as the TGA standard asks.
    for (std::size_t row = 0; row < height; ++row) {
      const std::uint16_t* const pixels = &rgb[row * width * 3];
      const auto same = [&](std::size_t a, std::size_t b) {
        return std::memcmp(pixels + 3 * a, pixels + 3 * b, 6) == 0;
      };
      std::size_t x = 0;
      while (x < width) {
        std::size_t run = 1;
        while (x + run < width && run < 128 && same(x, x + run)) ++run;
        if (run > 1) {
          tga += static_cast<char>(0x80 | (run - 1));
          PutPixel(tga, pixels + 3 * x);
          x += run;
          continue;
        }
        // Raw pixels up to the next pair of equal ones.
        std::size_t raw = 1;
        while (x + raw < width && raw < 128 && !(x + raw + 1 < width && same(x + raw, x + raw + 1))) ++raw;
        tga += static_cast<char>(raw - 1);
        for (std::size_t i = 0; i < raw; ++i) PutPixel(tga, pixels + 3 * (x + i));
        x += raw;
      }
    }
  }
  tga.append(8, '\0');  // no extension area, no developer directory
  tga += "TRUEVISION-XFILE.";
  tga += '\0';
  return tga;
}

}  // namespace suite
