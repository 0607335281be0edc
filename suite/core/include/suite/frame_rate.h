// Frame rates as typed after --fps and as a movie's header carries them:
// rate / scale frames a second, two unsigned 32-bit numbers. The joiner writes
// them and the renderer reads them by the same rule, so a rate the joiner would
// refuse ends a render at once instead of after hours of rendering.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace suite {

struct FrameRate {
  std::uint32_t rate = 2997;  // dwRate
  std::uint32_t scale = 100;  // dwScale

  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// Reads a rate as typed after --fps: a whole number ("24" -> 24/1), a decimal
// with digits on both sides of the point ("29.97" -> 2997/100, "23.976" ->
// 23976/1000: the digits over the power of ten, as typed), or a fraction of two
// whole numbers ("30000/1001" as given). A rate whose rate or scale does not
// fit in 32 bits is reduced by their greatest common divisor first
// ("29.9700000000" -> 2997/100).
//
// Answers nothing for any other text (signs, blanks, exponents, "inf", an empty
// part), for a rate that is zero, for a scale of zero, for a rate whose
// numbers, or whose microseconds per frame, do not fit in 32 bits even then,
// and for a rate faster than 2,000,000 frames a second, whose frame time
// rounds to 0 microseconds.
std::optional<FrameRate> ParseFrameRate(std::string_view text);

// A movie header's microseconds per frame: 1,000,000 x scale / rate rounded to
// the nearest microsecond (33367 for 29.97). The rate must be one that
// ParseFrameRate answers, or the default FrameRate.
std::uint64_t MicrosecondsPerFrame(const FrameRate& rate);

// A movie header's bytes a second for frames of `frameBytes` bytes: the frame
// size times the double nearest to rate / scale, truncated (for 2997/100 the
// double 29.97 itself). Nothing when that is 2^32 or more, past the header's
// 32-bit field: the joiner refuses such a rate at the first image, when the
// frame size is known, and the renderer before it renders, from --size.
std::optional<std::uint32_t> BytesPerSecond(std::uint64_t frameBytes, const FrameRate& rate);

}  // namespace suite
