// Encoding an image as PNG, 8-bit RGB, with libspng: small images made in
// memory (the renderer's report page embeds its thumbnails in the page).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace suite {

// The bytes of a PNG file of `width` x `height` pixels (8-bit truecolour,
// not interlaced, no ancillary chunks) holding `rgb`: the rows top first,
// each left to right, three bytes a pixel (red, green, blue), no padding.
// Answers an empty string when a side is 0, when `rgb` is not exactly
// width x height x 3 bytes, or when libspng fails (memory).
std::string EncodePng(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgb);

}  // namespace suite
