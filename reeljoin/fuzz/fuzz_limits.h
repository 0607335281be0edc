#pragma once

// What the reeljoin fuzz targets share: the largest image they decode. A
// larger one is only a larger allocation, which teaches the fuzzer nothing
// about decoding, so it is passed over.

#include <cstdint>

namespace reeljoin::fuzz {

inline constexpr std::uint64_t kMaxPixels = 1 << 16;

inline bool SmallEnough(std::uint64_t width, std::uint64_t height) { return width * height <= kMaxPixels; }

}  // namespace reeljoin::fuzz
