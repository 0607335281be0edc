// Encoding an image as TGA, as POV-Ray writes its own (reelrender's
// motion-blurred frames): true colour of 24 bits, top row first (descriptor
// bit 5), raw (type 2) or run-length encoded (type 10), ending in the TGA 2.0
// footer ("TRUEVISION-XFILE.\0") that marks an image written whole
// (suite/tga_image.h reads it).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace suite {

// The bytes of a TGA file of `width` x `height` pixels (each from 1 to
// 65535) whose samples are `rgb` (rows top first, red, green, blue, 8 bits
// each in a std::uint16_t); run-length encoded when `runLength`, its packets
// never running past a row's end. Answers an empty string when the sizes do
// not fit.
std::string EncodeTga(std::uint32_t width, std::uint32_t height, std::span<const std::uint16_t> rgb, bool runLength);

}  // namespace suite
