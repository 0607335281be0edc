#include "suite/png_write.h"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace suite {

namespace {

struct FreeContext {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

bool SizesFit(std::uint32_t width, std::uint32_t height, std::size_t samples) {
  return width != 0 && height != 0 && samples / 3 / width == height && samples == std::size_t{width} * height * 3;
}

// The PNG of truecolour `pixels` of `bits` a sample as libspng's encoder
// takes them (the PNG's layout, 16-bit samples in this machine's byte
// order), with `light`'s chunks; empty when libspng fails.
std::string Encode(std::uint32_t width, std::uint32_t height, const void* pixels, std::size_t size, int bits,
                   const PngLight& light) {
  const std::unique_ptr<spng_ctx, FreeContext> context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context || spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0) return {};
  spng_ihdr header{};
  header.width = width;
  header.height = height;
  header.bit_depth = static_cast<std::uint8_t>(bits);
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  if (spng_set_ihdr(context.get(), &header) != 0) return {};
  if (light.gamma != 0 && spng_set_gama_int(context.get(), light.gamma) != 0) return {};
  if (light.srgb && spng_set_srgb(context.get(), 0) != 0) return {};  // perceptual, as POV-Ray's
  // libspng takes the pixels as a non-const buffer but only reads them.
  if (spng_encode_image(context.get(), const_cast<void*>(pixels), size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
    return {};
  }
  std::size_t length = 0;
  int error = 0;
  void* buffer = spng_get_png_buffer(context.get(), &length, &error);
  if (buffer == nullptr || error != 0) {
    std::free(buffer);
    return {};
  }
  std::string png(static_cast<const char*>(buffer), length);
  std::free(buffer);
  return png;
}

}  // namespace

std::string EncodePng(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgb) {
  if (!SizesFit(width, height, rgb.size())) return {};
  return Encode(width, height, rgb.data(), rgb.size(), 8, PngLight{});
}

std::string EncodePng(std::uint32_t width, std::uint32_t height, std::span<const std::uint16_t> rgb, int bits,
                      const PngLight& light) {
  if ((bits != 8 && bits != 16) || !SizesFit(width, height, rgb.size())) return {};
  if (bits == 16) return Encode(width, height, rgb.data(), rgb.size() * sizeof(std::uint16_t), 16, light);
  std::vector<std::uint8_t> bytes(rgb.begin(), rgb.end());
  return Encode(width, height, bytes.data(), bytes.size(), 8, light);
}

}  // namespace suite
