// The images of a TGA series: Truevision TGA files of true colour, 24 bits a
// pixel (blue, green, red) or 32 (the same and alpha, as POV-Ray's +UA
// writes), raw (image type 2) or run-length encoded (type 10), with the
// origin in any corner. Blue, green, red is also the order of an
// uncompressed AVI frame; the alpha byte is dropped, the colour bytes are
// used as stored.
//
// An image is decoded from memory: the caller reads the header, checks it,
// then reads what follows it, up to TgaDataLimit bytes, and decodes that. The
// joiner makes frames of them; the renderer decodes them to know a finished
// frame from a damaged one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

namespace suite {

inline constexpr std::size_t kTgaHeaderSize = 18;
inline constexpr std::uint8_t kTgaRawTrueColour = 2;
inline constexpr std::uint8_t kTgaRleTrueColour = 10;

// The fields of the 18-byte header that locate and shape the pixel data.
struct TgaHeader {
  std::uint8_t idLength = 0;            // byte 0: image ID bytes after the header
  std::uint8_t colourMapType = 0;       // byte 1: 1 when a colour map follows the ID
  std::uint8_t imageType = 0;           // byte 2
  std::uint16_t colourMapLength = 0;    // bytes 5-6: colour map entries
  std::uint8_t colourMapEntryBits = 0;  // byte 7
  std::uint16_t width = 0;              // bytes 12-13
  std::uint16_t height = 0;             // bytes 14-15
  std::uint8_t pixelDepth = 0;          // byte 16: bits a pixel
  std::uint8_t descriptor = 0;          // byte 17: bit 4 right-to-left, bit 5 top-down
};

// Returns the fields of the 18 header bytes `bytes`, little-endian numbers
// decoded. Any bytes decode; whether the image is supported is the caller's
// question (TgaDepthSupported).
TgaHeader DecodeTgaHeader(std::span<const std::uint8_t, kTgaHeaderSize> bytes);

// Whether DecodeTgaPixels takes an image of this header's depth: 24 or 32
// bits a pixel. (The image type is checked apart, for its own message.)
bool TgaDepthSupported(const TgaHeader& header);

// The most bytes after the header that decoding the image can use: the
// image ID, the colour map, and the largest pixel data of its size and type
// (for run-length data, a one-pixel packet for every pixel). Whatever a file
// holds beyond it is never needed. The header's depth must be supported.
std::uint64_t TgaDataLimit(const TgaHeader& header);

enum class PixelRead { Complete, ShortData };

// Decodes the pixel data of a supported type 2 or type 10 image from
// `data`, the bytes that follow its header in the file (at most
// TgaDataLimit of them), into `frame`: exactly `height` rows of `stride`
// bytes (stride >= 3 x width), in the order of a bottom-up frame: bottom row
// first, each row left to right, three bytes a pixel, the bytes after a
// row's pixels zero. The image ID and any colour map are skipped; a run
// packet longer than what is left of the image is cut at its end.
// Returns Complete when every pixel was in `data`; ShortData when `data`
// ends early, the missing pixel bytes then left zero (black).
PixelRead DecodeTgaPixels(const TgaHeader& header, std::span<const std::uint8_t> data, std::size_t stride,
                          std::span<std::uint8_t> frame);

// Whether the image in `file`, open for reading at its start, is a supported
// type 2 or type 10 image of `width` x `height` pixels whose pixel data, within
// the `dataBytes` bytes that follow the header (a footer after them is not
// pixel data), holds every pixel: decoded with DecodeTgaPixels to its last
// pixel. Uses memory for one frame and for what of the data decoding can use.
// False for anything else, also when a read fails or the memory cannot be had.
bool TgaDecodesWhole(std::FILE* file, std::uint32_t width, std::uint32_t height, std::uint64_t dataBytes);

// The frame TgaDecodesWhole decodes, when it would answer true: `height` rows
// of 3 x `width` bytes, as DecodeTgaPixels fills them (bottom row first, blue,
// green, red). Null whenever TgaDecodesWhole would answer false.
std::unique_ptr<std::uint8_t[]> ReadTgaFrame(std::FILE* file, std::uint32_t width, std::uint32_t height,
                                             std::uint64_t dataBytes);

}  // namespace suite
