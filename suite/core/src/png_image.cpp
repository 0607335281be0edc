#include "suite/png_image.h"

#include <spng.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace suite {

namespace {

constexpr std::size_t kPixelBytes = 3;

// Text, profile and unknown chunks are of no use to a frame; libspng keeps
// them in memory, so a file could make it allocate without end. A render's
// own chunks are a few hundred bytes.
constexpr std::size_t kChunkSizeLimit = std::size_t{16} << 20;
constexpr std::size_t kChunkCacheLimit = std::size_t{64} << 20;

// In a fuzz build (cmake/Fuzz.cmake) the checksums are not checked: the
// fuzzer's changes would otherwise nearly all end at the first wrong CRC,
// and it would never see the decoder behind it. Everywhere else every
// checksum is: no SPNG_CTX_IGNORE_ADLER32, and a wrong CRC in any chunk an
// error.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int kContextFlags = SPNG_CTX_IGNORE_ADLER32;
constexpr int kCrcAction = SPNG_CRC_USE;
#else
constexpr int kContextFlags = 0;
constexpr int kCrcAction = SPNG_CRC_ERROR;
#endif

// Decodes every row of the image, each into the buffer `row_at(row number)`
// answers, `row_bytes` long, then reads the chunks after the pixel data up to
// IEND. Answers whether all of it read. The image ends with SPNG_EOI, from
// the last row's decoding or, when the passes after a row are all empty (an
// interlaced image one row high), from the question for the next row; the
// pixel data's last chunk has its CRC checked only when the chunks after it
// are read.
template <typename RowAt>
bool DecodeRows(spng_ctx* context, std::size_t height, std::size_t row_bytes, RowAt row_at) {
  int status = SPNG_OK;
  while (status == SPNG_OK) {
    spng_row_info row{};
    status = spng_get_row_info(context, &row);
    if (status != SPNG_OK) break;
    if (row.row_num >= height) return false;
    status = spng_decode_row(context, row_at(row.row_num), row_bytes);
  }
  return status == SPNG_EOI && spng_decode_chunks(context) == SPNG_OK;
}

// Gives `context` the file and the reader's rules. A wrong CRC is an error in
// every chunk, ancillary ones too: libspng would otherwise drop a damaged
// ancillary chunk without a word.
bool StartReading(spng_ctx* context, std::FILE* file) {
  return context != nullptr && spng_set_png_file(context, file) == SPNG_OK &&
         spng_set_chunk_limits(context, kChunkSizeLimit, kChunkCacheLimit) == SPNG_OK &&
         spng_set_crc_action(context, kCrcAction, kCrcAction) == SPNG_OK;
}

}  // namespace

void PngImage::FreeContext::operator()(spng_ctx* context) const { spng_ctx_free(context); }

PngImage::PngImage(std::FILE* file, bool keepAlpha)
    : context_(spng_ctx_new(kContextFlags)), file_(file), keepAlpha_(keepAlpha) {}

PngImage::~PngImage() = default;

std::optional<PngSize> PngImage::ReadHeader() {
  spng_ctx* const context = context_.get();
  if (!StartReading(context, file_)) return std::nullopt;
  spng_ihdr header{};
  if (spng_get_ihdr(context, &header) != SPNG_OK) return std::nullopt;
  // libspng reads the chunks ahead of the pixel data when it starts decoding;
  // starting here lets a damaged file fail before its frame is allocated.
  const bool alpha =
      header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA || header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  rgba_ = alpha && keepAlpha_;
  if (spng_decode_image(context, nullptr, 0, rgba_ ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8, SPNG_DECODE_PROGRESSIVE) !=
      SPNG_OK) {
    return std::nullopt;
  }
  size_ = PngSize{header.width, header.height, alpha};
  return size_;
}

bool PngImage::ReadPixels(std::span<std::uint8_t> frame, std::size_t stride, std::span<std::uint8_t> alpha) {
  if (!size_) return false;
  const std::size_t width = size_->width;
  const std::size_t height = size_->height;
  const std::size_t row_bytes = width * kPixelBytes;
  if (stride < row_bytes || frame.size() != height * stride) return false;
  if (!alpha.empty() && alpha.size() != width * height) return false;
  if (rgba_) return ReadRgba(frame, stride, alpha);
  std::fill(alpha.begin(), alpha.end(), 0xFF);
  // Rows come top row first; an interlaced image visits each row once per
  // pass, and libspng places that pass's pixels into the row it is given, so
  // every row is decoded in place at its bottom-up position. The frame is
  // not cleared first: a header that claims more pixels than the file holds
  // then fails without touching the memory of the whole frame.
  const bool whole = DecodeRows(context_.get(), height, row_bytes,
                                [&](std::size_t row) { return frame.data() + (height - 1 - row) * stride; });
  if (!whole) return false;
  // libspng gives red, green, blue; a frame holds blue, green, red.
  for (std::size_t r = 0; r < height; ++r) {
    std::uint8_t* const row = frame.data() + r * stride;
    for (std::size_t x = 0; x < row_bytes; x += kPixelBytes) std::swap(row[x], row[x + 2]);
    std::fill(row + row_bytes, row + stride, 0);
  }
  return true;
}

bool PngImage::ReadRgba(std::span<std::uint8_t> frame, std::size_t stride, std::span<std::uint8_t> alpha) {
  const std::size_t width = size_->width;
  const std::size_t height = size_->height;
  // Four bytes a pixel, the whole image first (an interlaced image visits
  // each row once per pass), then split into the frame and the plane.
  std::vector<std::uint8_t> image(width * height * 4);
  const bool whole =
      DecodeRows(context_.get(), height, width * 4, [&](std::size_t row) { return image.data() + row * width * 4; });
  if (!whole) return false;
  for (std::size_t r = 0; r < height; ++r) {
    const std::uint8_t* from = image.data() + (height - 1 - r) * width * 4;
    std::uint8_t* const to = frame.data() + r * stride;
    for (std::size_t x = 0; x < width; ++x, from += 4) {
      to[3 * x] = from[2];
      to[3 * x + 1] = from[1];
      to[3 * x + 2] = from[0];
      if (!alpha.empty()) alpha[r * width + x] = from[3];
    }
    std::fill(to + width * kPixelBytes, to + stride, 0);
  }
  return true;
}

std::unique_ptr<std::uint8_t[]> ReadPngFrame(std::FILE* file, std::uint32_t width, std::uint32_t height) {
  PngImage image(file);
  const std::optional<PngSize> size = image.ReadHeader();
  if (!size || size->width != width || size->height != height || width == 0 || height == 0) return nullptr;
  const std::size_t stride = std::size_t{width} * kPixelBytes;
  if (height > SIZE_MAX / stride) return nullptr;
  std::unique_ptr<std::uint8_t[]> frame(new (std::nothrow) std::uint8_t[stride * height]);
  if (frame == nullptr || !image.ReadPixels({frame.get(), stride * height}, stride)) return nullptr;
  return frame;
}

bool PngDecodesWhole(std::FILE* file, std::uint32_t width, std::uint32_t height) {
  return ReadPngFrame(file, width, height) != nullptr;
}

std::optional<PngSamples> ReadPngSamples(std::FILE* file) {
  const std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> owned(spng_ctx_new(kContextFlags), spng_ctx_free);
  spng_ctx* const context = owned.get();
  spng_ihdr header{};
  if (!StartReading(context, file) || spng_get_ihdr(context, &header) != SPNG_OK || header.width == 0 ||
      header.height == 0 ||
      spng_decode_image(context, nullptr, 0, SPNG_FMT_RGBA16, SPNG_DECODE_PROGRESSIVE) != SPNG_OK) {
    return std::nullopt;
  }
  PngSamples samples;
  samples.width = header.width;
  samples.height = header.height;
  std::uint8_t intent = 0;
  samples.light.srgb = spng_get_srgb(context, &intent) == SPNG_OK;
  if (spng_get_gama_int(context, &samples.light.gamma) != SPNG_OK) samples.light.gamma = 0;
  const std::size_t width = header.width;
  const std::size_t height = header.height;
  if (height > SIZE_MAX / 8 / width) return std::nullopt;
  // Four samples a pixel, the whole image first (an interlaced image visits
  // each row once per pass), then the alpha dropped.
  std::vector<std::uint16_t> rgba;
  try {
    rgba.resize(width * height * 4);
    samples.rgb.resize(width * height * 3);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  const bool whole = DecodeRows(context, height, width * 8, [&](std::size_t row) {
    return reinterpret_cast<std::uint8_t*>(rgba.data() + row * width * 4);
  });
  if (!whole) return std::nullopt;
  for (std::size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
    samples.rgb[j] = rgba[i];
    samples.rgb[j + 1] = rgba[i + 1];
    samples.rgb[j + 2] = rgba[i + 2];
  }
  return samples;
}

}  // namespace suite
