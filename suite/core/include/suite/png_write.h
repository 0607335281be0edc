// Encoding an image as PNG with libspng, in memory: small images (the
// renderer's report page embeds its thumbnails in the page) and whole frames
// written as POV-Ray writes its own (reelrender's motion-blurred frames).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "suite/png_image.h"

namespace suite {

// The bytes of a PNG file of `width` x `height` pixels (8-bit truecolour,
// not interlaced, no ancillary chunks) holding `rgb`: the rows top first,
// each left to right, three bytes a pixel (red, green, blue), no padding.
// Answers an empty string when a side is 0, when `rgb` is not exactly
// width x height x 3 bytes, or when libspng fails (memory).
std::string EncodePng(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgb);

// The same for samples of `bits` 8 or 16 (each below 2^bits), laid out as
// above, one std::uint16_t a sample, with the chunks that say how the values
// stand for light: sRGB (perceptual) when `light.srgb`, gAMA when
// `light.gamma` is not 0 (POV-Ray 3.7 writes both, gAMA 45455). Answers an
// empty string as above, and for `bits` of neither.
std::string EncodePng(std::uint32_t width, std::uint32_t height, std::span<const std::uint16_t> rgb, int bits,
                      const PngLight& light);

}  // namespace suite
