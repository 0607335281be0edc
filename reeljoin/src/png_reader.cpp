#include "reeljoin/png_reader.h"

#include <spng.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace reeljoin {

namespace {

constexpr std::size_t kPixelBytes = 3;

// Text, profile and unknown chunks are of no use to a frame; libspng keeps
// them in memory, so a file could make it allocate without end. A render's
// own chunks are a few hundred bytes.
constexpr std::size_t kChunkSizeLimit = std::size_t{16} << 20;
constexpr std::size_t kChunkCacheLimit = std::size_t{64} << 20;

}  // namespace

void PngImage::FreeContext::operator()(spng_ctx* context) const { spng_ctx_free(context); }

PngImage::PngImage(std::FILE* file, bool keep_alpha)
    : context_(spng_ctx_new(0)), file_(file), keep_alpha_(keep_alpha) {}

PngImage::~PngImage() = default;

std::optional<PngSize> PngImage::read_header() {
  spng_ctx* const context = context_.get();
  if (context == nullptr || spng_set_png_file(context, file_) != SPNG_OK ||
      spng_set_chunk_limits(context, kChunkSizeLimit, kChunkCacheLimit) != SPNG_OK) {
    return std::nullopt;
  }
  spng_ihdr header{};
  if (spng_get_ihdr(context, &header) != SPNG_OK) return std::nullopt;
  // libspng reads the chunks ahead of the pixel data when it starts decoding;
  // starting here lets a damaged file fail before its frame is allocated.
  const bool alpha = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  rgba_ = alpha && keep_alpha_;
  if (spng_decode_image(context, nullptr, 0, rgba_ ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8, SPNG_DECODE_PROGRESSIVE) !=
      SPNG_OK) {
    return std::nullopt;
  }
  size_ = PngSize{header.width, header.height, alpha};
  return size_;
}

bool PngImage::read_pixels(std::span<std::uint8_t> frame, std::size_t stride, std::span<std::uint8_t> alpha) {
  if (!size_) return false;
  const std::size_t width = size_->width;
  const std::size_t height = size_->height;
  const std::size_t row_bytes = width * kPixelBytes;
  if (stride < row_bytes || frame.size() != height * stride) return false;
  if (!alpha.empty() && alpha.size() != width * height) return false;
  if (rgba_) return read_rgba(frame, stride, alpha);
  std::fill(alpha.begin(), alpha.end(), 0xFF);
  // Rows come top row first; an interlaced image visits each row once per
  // pass, and libspng places that pass's pixels into the row it is given, so
  // every row is decoded in place at its bottom-up position. The frame is
  // not cleared first: a header that claims more pixels than the file holds
  // then fails without touching the memory of the whole frame.
  int status = SPNG_OK;
  while (status == SPNG_OK) {
    spng_row_info row{};
    if (spng_get_row_info(context_.get(), &row) != SPNG_OK || row.row_num >= height) return false;
    std::uint8_t* const at = frame.data() + (height - 1 - row.row_num) * stride;
    status = spng_decode_row(context_.get(), at, row_bytes);
  }
  if (status != SPNG_EOI) return false;
  // libspng gives red, green, blue; a frame holds blue, green, red.
  for (std::size_t r = 0; r < height; ++r) {
    std::uint8_t* const row = frame.data() + r * stride;
    for (std::size_t x = 0; x < row_bytes; x += kPixelBytes) std::swap(row[x], row[x + 2]);
    std::fill(row + row_bytes, row + stride, 0);
  }
  return true;
}

bool PngImage::read_rgba(std::span<std::uint8_t> frame, std::size_t stride, std::span<std::uint8_t> alpha) {
  const std::size_t width = size_->width;
  const std::size_t height = size_->height;
  // Four bytes a pixel, the whole image first (an interlaced image visits
  // each row once per pass), then split into the frame and the plane.
  std::vector<std::uint8_t> image(width * height * 4);
  int status = SPNG_OK;
  while (status == SPNG_OK) {
    spng_row_info row{};
    if (spng_get_row_info(context_.get(), &row) != SPNG_OK || row.row_num >= height) return false;
    status = spng_decode_row(context_.get(), image.data() + row.row_num * width * 4, width * 4);
  }
  if (status != SPNG_EOI) return false;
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

}  // namespace reeljoin
