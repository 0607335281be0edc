#include "suite/png_write.h"

#include <spng.h>

#include <cstdlib>
#include <memory>

namespace suite {

namespace {

struct FreeContext {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

}  // namespace

std::string EncodePng(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgb) {
  if (width == 0 || height == 0 || rgb.size() / 3 / width != height || rgb.size() != std::size_t{width} * height * 3) {
    return {};
  }
  const std::unique_ptr<spng_ctx, FreeContext> context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context || spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0) return {};
  spng_ihdr header{};
  header.width = width;
  header.height = height;
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  if (spng_set_ihdr(context.get(), &header) != 0) return {};
  // libspng takes the pixels as a non-const buffer but only reads them.
  void* pixels = const_cast<std::uint8_t*>(rgb.data());
  if (spng_encode_image(context.get(), pixels, rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) return {};
  std::size_t size = 0;
  int error = 0;
  void* buffer = spng_get_png_buffer(context.get(), &size, &error);
  if (buffer == nullptr || error != 0) {
    std::free(buffer);
    return {};
  }
  std::string png(static_cast<const char*>(buffer), size);
  std::free(buffer);
  return png;
}

}  // namespace suite
