#pragma once

// The movie's frame rate as the AVI headers carry it: the suite's FrameRate
// (rate / scale frames a second) and the number the main header derives from it.

#include <cstdint>

#include "suite/frame_rate.h"

namespace reeljoin {

using suite::FrameRate;
using suite::MicrosecondsPerFrame;
using suite::ParseFrameRate;

// 29.97 frames a second, the rate of every movie joined without --fps.
inline constexpr FrameRate kDefaultFrameRate{2997, 100};

// The main header's dwMaxBytesPerSec for frames of `frame_size` bytes: the
// frame size times the double nearest to rate / scale, truncated, and clamped
// to the largest 32-bit number (suite::BytesPerSecond; a join refuses a rate
// that would need the clamp). For 2997/100 the factor is the double 29.97
// itself, so the default movie carries F x 29.97 as it always has.
std::uint32_t MaxBytesPerSecond(std::uint64_t frame_size, const FrameRate& rate);

}  // namespace reeljoin
