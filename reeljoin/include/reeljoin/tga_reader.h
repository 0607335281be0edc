#pragma once

// The images of a series: Truevision TGA files of 24 bits a pixel, raw
// (image type 2) or run-length encoded (type 10), with the origin in any
// corner. Pixels are stored blue, green, red, which is also the order of an
// uncompressed AVI frame.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

namespace reeljoin {

inline constexpr std::size_t kTgaHeaderSize = 18;
inline constexpr std::uint8_t kTgaRawTrueColour = 2;
inline constexpr std::uint8_t kTgaRleTrueColour = 10;

// The fields of the 18-byte header that locate and shape the pixel data.
struct TgaHeader {
  std::uint8_t id_length = 0;              // byte 0: image ID bytes after the header
  std::uint8_t colour_map_type = 0;        // byte 1: 1 when a colour map follows the ID
  std::uint8_t image_type = 0;             // byte 2
  std::uint16_t colour_map_length = 0;     // bytes 5-6: colour map entries
  std::uint8_t colour_map_entry_bits = 0;  // byte 7
  std::uint16_t width = 0;                 // bytes 12-13
  std::uint16_t height = 0;                // bytes 14-15
  std::uint8_t pixel_depth = 0;            // byte 16: bits a pixel
  std::uint8_t descriptor = 0;             // byte 17: bit 4 right-to-left, bit 5 top-down
};

// Returns the fields of the 18 header bytes `bytes`, little-endian numbers
// decoded. Any bytes decode; whether the image is supported is the caller's
// question.
TgaHeader decode_tga_header(std::span<const std::uint8_t, kTgaHeaderSize> bytes);

// Reads the header at the current position of `image` (its start) and
// returns its fields, leaving `image` positioned after it. Returns nothing
// when the file is shorter than a header or cannot be read.
std::optional<TgaHeader> read_tga_header(std::FILE* image);

enum class PixelRead { complete, short_data, failed };

// Reads the pixel data of a 24-bit type 2 or type 10 image whose header has
// just been read, into `frame` of exactly `height` rows of `stride` bytes
// (stride >= 3 x width), in the order of a bottom-up frame: bottom row
// first, each row left to right, the bytes after a row's pixels zero. The
// image ID and any colour map are skipped; nothing after the pixel data is
// read. A file that ends early leaves the missing pixels zero (black) and
// answers short_data; a failed read or seek answers failed.
PixelRead read_tga_pixels(std::FILE* image, const TgaHeader& header, std::size_t stride,
                          std::span<std::uint8_t> frame);

}  // namespace reeljoin
