#pragma once

// The images of a TGA series: Truevision TGA files of true colour, 24 bits a
// pixel (blue, green, red) or 32 (the same and alpha, as POV-Ray's +UA
// writes), raw (image type 2) or run-length encoded (type 10), with the
// origin in any corner. Blue, green, red is also the order of an
// uncompressed AVI frame; the alpha byte is dropped, the colour bytes are
// used as stored.
//
// An image is decoded from memory: the caller reads the header, checks it,
// then reads what follows it, up to tga_data_limit bytes, and decodes that.

#include <cstddef>
#include <cstdint>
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
// question (tga_decodable).
TgaHeader decode_tga_header(std::span<const std::uint8_t, kTgaHeaderSize> bytes);

// Whether decode_tga_pixels takes an image of this header's depth: 24 or 32
// bits a pixel. (The image type is checked apart, for its own message.)
bool tga_depth_supported(const TgaHeader& header);

// The most bytes after the header that decoding the image can use: the
// image ID, the colour map, and the largest pixel data of its size and type
// (for run-length data, a one-pixel packet for every pixel). Whatever a file
// holds beyond it is never needed. The header's depth must be supported.
std::uint64_t tga_data_limit(const TgaHeader& header);

enum class PixelRead { complete, short_data };

// Decodes the pixel data of a supported type 2 or type 10 image from
// `data`, the bytes that follow its header in the file (at most
// tga_data_limit of them), into `frame`: exactly `height` rows of `stride`
// bytes (stride >= 3 x width), in the order of a bottom-up frame: bottom row
// first, each row left to right, three bytes a pixel, the bytes after a
// row's pixels zero. The image ID and any colour map are skipped; a run
// packet longer than what is left of the image is cut at its end.
// Returns complete when every pixel was in `data`; short_data when `data`
// ends early, the missing pixel bytes then left zero (black).
PixelRead decode_tga_pixels(const TgaHeader& header, std::span<const std::uint8_t> data, std::size_t stride,
                            std::span<std::uint8_t> frame);

}  // namespace reeljoin
