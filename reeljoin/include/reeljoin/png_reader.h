#pragma once

// The images of a PNG series, as POV-Ray writes them by default: every colour
// type and bit depth of the PNG standard (grey, grey with alpha, RGB, RGBA,
// palette; 1 to 16 bits), interlaced or not. A frame gets the colours as
// stored: 16-bit samples give their high byte, grey and palette images are
// expanded to three channels, alpha is dropped (or given apart, when asked), and neither gamma nor
// transparency is applied, so a PNG and a TGA render of one scene give the
// same frame.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

struct spng_ctx;

namespace reeljoin {

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alpha = false;  // grey with alpha or RGBA (a tRNS chunk does not count)
};

// One PNG image being read. Use: read_header, then, with a frame buffer sized
// from its answer, read_pixels once.
class PngImage {
 public:
  // `file` stays the caller's; it must be open for reading at its start and
  // stay open while this object lives. With `keep_alpha`, an image with
  // alpha is decoded with it, for read_pixels to give.
  explicit PngImage(std::FILE* file, bool keep_alpha = false);
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  ~PngImage();

  // Reads the signature and the chunks before the pixel data. Answers the
  // image's size, or nothing when the file is not a PNG, is damaged or ends
  // before the pixel data, or holds more ancillary data than an image needs
  // (a guard against files built to exhaust memory). Reads nothing of the
  // pixel data, so the size can be checked before a frame is allocated.
  std::optional<PngSize> read_header();

  // Decodes the pixels into `frame`, which must be exactly height rows of
  // `stride` bytes (stride >= 3 x width), in the order of a bottom-up frame:
  // bottom row first, each row left to right, blue, green, red, the bytes
  // after a row's pixels zero. Answers false when the pixel data is damaged or
  // ends early, or when read_header did not succeed; the frame then holds
  // whatever was decoded and must not be used.
  //
  // With a non-empty `alpha` (height rows of width bytes, bottom row first)
  // the plane gets the image's alpha, the high byte of 16-bit samples; 255
  // everywhere for an image without alpha or one read without keep_alpha.
  bool read_pixels(std::span<std::uint8_t> frame, std::size_t stride, std::span<std::uint8_t> alpha = {});

 private:
  bool read_rgba(std::span<std::uint8_t> frame, std::size_t stride, std::span<std::uint8_t> alpha);

  struct FreeContext {
    void operator()(spng_ctx* context) const;
  };
  std::unique_ptr<spng_ctx, FreeContext> context_;
  std::FILE* file_;
  bool keep_alpha_;
  bool rgba_ = false;  // decoding four bytes a pixel
  std::optional<PngSize> size_;
};

}  // namespace reeljoin
