#pragma once

// The movie's frame rate as reeljoin reads it after --fps and writes it into
// the AVI stream header: rate / scale frames a second, two unsigned 32-bit
// numbers. reelrender reads the rate by the same rule before the first frame
// is rendered, so a rate reeljoin would refuse ends the run at once instead
// of after hours of rendering.

#include <cstdint>
#include <optional>
#include <string_view>

namespace reelrender {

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
// part), for a rate that is zero, for a scale of zero, and for a rate whose
// numbers, or whose microseconds per frame, do not fit in 32 bits even then.
std::optional<FrameRate> parse_frame_rate(std::string_view text);

// The main header's dwMicroSecPerFrame: 1,000,000 x scale / rate rounded to
// the nearest microsecond (33367 for 29.97). The rate must be one that
// parse_frame_rate answers.
std::uint64_t microseconds_per_frame(const FrameRate& rate);

}  // namespace reelrender
