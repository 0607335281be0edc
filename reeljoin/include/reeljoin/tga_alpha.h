#pragma once

// The alpha of a 32-bit TGA image (POV-Ray's +UA), for the movies that keep
// it: suite::DecodeTgaPixels gives the colours, this the fourth byte of each pixel.

#include <cstddef>
#include <cstdint>
#include <span>

#include "suite/tga_image.h"

namespace reeljoin {

// Decodes the alpha bytes of a type 2 or type 10 image of depth 32 from
// `data` (as suite::DecodeTgaPixels takes it) into `alpha`: exactly `height` rows
// of `width` bytes, bottom row first, each row left to right, whatever the
// image's origin. Alpha the data ends before is 0. An image of another depth
// gets 255 everywhere.
void DecodeTgaAlpha(const suite::TgaHeader& header, std::span<const std::uint8_t> data, std::span<std::uint8_t> alpha);

}  // namespace reeljoin
