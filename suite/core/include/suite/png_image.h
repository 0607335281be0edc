// Reading one PNG image whole, as POV-Ray writes them by default: every colour
// type and bit depth of the PNG standard (grey, grey with alpha, RGB, RGBA,
// palette; 1 to 16 bits), interlaced or not, of any size (an interlaced image
// one row high or one pixel wide included). The joiner makes frames of them;
// the renderer decodes them to know a finished frame from a damaged one.
//
// A frame gets the colours as stored: 16-bit samples give their high byte,
// grey and palette images are expanded to three channels, alpha is dropped
// (or given apart, when asked), and neither gamma nor transparency is
// applied, so a PNG and a TGA render of one scene give the same frame.
//
// Every checksum counts: the CRC of every chunk up to IEND (the pixel data's
// last chunk included) and the Adler-32 of the compressed pixel data. An image
// whose checksum is wrong, or that ends before IEND, does not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct spng_ctx;

namespace suite {

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alpha = false;  // grey with alpha or RGBA (a tRNS chunk does not count)
};

// One PNG image being read. Use: ReadHeader, then, with a frame buffer sized
// from its answer, ReadPixels once.
class PngImage {
 public:
  // `file` stays the caller's; it must be open for reading at its start and
  // stay open while this object lives. With `keepAlpha`, an image with alpha
  // is decoded with it, for ReadPixels to give.
  explicit PngImage(std::FILE* file, bool keepAlpha = false);
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  ~PngImage();

  // Reads the signature and the chunks before the pixel data. Answers the
  // image's size, or nothing when the file is not a PNG, is damaged or ends
  // before the pixel data, or holds more ancillary data than an image needs
  // (a guard against files built to exhaust memory). Reads little of the
  // pixel data, so the size can be checked before a frame is allocated.
  std::optional<PngSize> ReadHeader();

  // Decodes the pixels into `frame`, which must be exactly height rows of
  // `stride` bytes (stride >= 3 x width), in the order of a bottom-up frame:
  // bottom row first, each row left to right, blue, green, red, the bytes
  // after a row's pixels zero; then reads the chunks after the pixel data up
  // to IEND. Answers false when the pixel data is damaged or ends early, when
  // a checksum is wrong, when the file ends before IEND, or when ReadHeader did
  // not succeed; the frame then holds whatever was decoded and must not be
  // used.
  //
  // With a non-empty `alpha` (height rows of width bytes, bottom row first)
  // the plane gets the image's alpha, the high byte of 16-bit samples; 255
  // everywhere for an image without alpha or one read without keepAlpha.
  bool ReadPixels(std::span<std::uint8_t> frame, std::size_t stride, std::span<std::uint8_t> alpha = {});

 private:
  bool ReadRgba(std::span<std::uint8_t> frame, std::size_t stride, std::span<std::uint8_t> alpha);

  struct FreeContext {
    void operator()(spng_ctx* context) const;
  };
  std::unique_ptr<spng_ctx, FreeContext> context_;
  std::FILE* file_;
  bool keepAlpha_;
  bool rgba_ = false;  // decoding four bytes a pixel
  std::optional<PngSize> size_;
};

// Whether the PNG in `file` (open for reading at its start) is `width` x
// `height` pixels and reads whole by PngImage's rules: every row decoded,
// every checksum right, IEND reached. Uses memory for one frame of the image.
// False for anything else, also when that memory cannot be had.
bool PngDecodesWhole(std::FILE* file, std::uint32_t width, std::uint32_t height);

// The frame PngDecodesWhole decodes, when it would answer true: `height` rows
// of 3 x `width` bytes, as ReadPixels fills them (bottom row first, blue,
// green, red). Null whenever PngDecodesWhole would answer false.
std::unique_ptr<std::uint8_t[]> ReadPngFrame(std::FILE* file, std::uint32_t width, std::uint32_t height);

// How an image's stored values stand for light, from its chunks: an sRGB
// chunk (which POV-Ray 3.7 writes, with gAMA 45455, for its default
// File_Gamma) means the sRGB curve; a gAMA chunk alone, the power curve of
// that gamma (stored value = linear ^ (gamma / 100000)). Neither: the image
// says nothing, and the reader chooses.
struct PngLight {
  bool srgb = false;
  std::uint32_t gamma = 0;  // gAMA's value; 0: no gAMA chunk
  bool operator==(const PngLight&) const = default;
};

// An image's colour samples at full precision.
struct PngSamples {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Top row first, each row left to right, red, green, blue: 16 bits a
  // sample (an image of fewer bits widened to 16 as libspng widens it,
  // 8-bit v becoming 257 v); alpha dropped, no gamma applied.
  std::vector<std::uint16_t> rgb;
  PngLight light;
};

// Reads the PNG in `file` (open for reading at its start) whole, by PngImage's
// rules (every checksum right, IEND reached, the same limits on ancillary
// data). Answers nothing for a file that does not read so, and when the
// memory for its samples cannot be had.
std::optional<PngSamples> ReadPngSamples(std::FILE* file);

}  // namespace suite
