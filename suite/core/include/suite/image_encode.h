// Writing an image the suite made itself (reelrender's motion-blurred frames)
// as POV-Ray writes its own, so that everything that reads a render reads it
// alike: the joiner, the renderer's check of a finished frame, viewers.
//
//   PNG  truecolour, 8 or 16 bits a sample, not interlaced, with the chunks
//        that say how its values stand for light (sRGB with gAMA 45455, as
//        POV-Ray 3.7 writes them, or gAMA alone); compressed by libspng.
//   TGA  true colour of 24 bits, top row first (descriptor bit 5), raw (type
//        2) or run-length encoded (type 10), ending in the TGA 2.0 footer
//        ("TRUEVISION-XFILE.\0") that marks an image written whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "suite/png_image.h"

namespace suite {

// The PNG of `width` x `height` pixels whose samples are `rgb` (top row
// first, red, green, blue, each below 2^bits), `bits` 8 or 16, with `light`'s
// chunks (none for a PngLight of neither). Answers nothing when `rgb` is not
// 3 x width x height samples, `bits` is neither, or libspng fails (memory).
std::optional<std::string> EncodePng(std::uint32_t width, std::uint32_t height, std::span<const std::uint16_t> rgb,
                                     int bits, const PngLight& light);

// The TGA of `width` x `height` pixels (each from 1 to 65535) whose samples
// are `rgb` as for EncodePng, 8 bits each; run-length encoded when
// `runLength`. Answers nothing when the sizes do not fit.
std::optional<std::string> EncodeTga(std::uint32_t width, std::uint32_t height, std::span<const std::uint16_t> rgb,
                                     bool runLength);

}  // namespace suite
