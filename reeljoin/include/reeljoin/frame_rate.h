#pragma once

// The movie's frame rate as the AVI stream header carries it: rate / scale
// frames a second, two unsigned 32-bit numbers, and the two numbers the main
// header derives from it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace reeljoin {

struct FrameRate {
  std::uint32_t rate = 2997;  // dwRate
  std::uint32_t scale = 100;  // dwScale

  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// 29.97 frames a second, the rate of every movie joined without --fps.
inline constexpr FrameRate kDefaultFrameRate{2997, 100};

// Reads a rate as typed after --fps: a whole number ("24" -> 24/1), a decimal
// with digits on both sides of the point ("29.97" -> 2997/100, "23.976" ->
// 23976/1000: the digits over the power of ten, as typed), or a fraction of two
// whole numbers ("30000/1001" as given). A rate whose rate or scale does not
// fit in 32 bits is reduced by their greatest common divisor first
// ("29.9700000000" -> 2997/100).
//
// Answers nothing for any other text (signs, blanks, exponents, "inf", an empty
// part), for a rate that is zero, for a scale of zero, and for a rate whose
// numbers, or whose microseconds per frame, do not fit in 32 bits even then.
std::optional<FrameRate> parse_frame_rate(std::string_view text);

// The main header's dwMicroSecPerFrame: 1,000,000 x scale / rate rounded to
// the nearest microsecond (33367 for 29.97). The rate must be one that
// parse_frame_rate answers or kDefaultFrameRate.
std::uint64_t microseconds_per_frame(const FrameRate& rate);

// The main header's dwMaxBytesPerSec for frames of `frame_size` bytes: the
// frame size times the double nearest to rate / scale, truncated, and clamped
// to the largest 32-bit number. For 2997/100 the factor is the double 29.97
// itself, so the default movie carries F x 29.97 as it always has.
std::uint32_t max_bytes_per_second(std::uint64_t frame_size, const FrameRate& rate);

}  // namespace reeljoin
