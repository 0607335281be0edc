// The animation base: frames a second and seconds, as the window's fields
// and the console's --fps and --seconds take them, and the frame count they
// make.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keyvane {

// Reads a rate or a length: digits with at most one '.', a digit on at least
// one side of it ("30", "29.97", "2.5", ".5", "2."), blanks around allowed.
// Returns none for any other text, and for a number beyond 4294967295.
std::optional<double> ParseTimingNumber(std::string_view text);

// Returns `value` in the fewest decimal digits that read back as the same
// number, without exponent: "29.97", "2", "0", "23.976".
std::string TimingText(double value);

// Returns the frame count of `framesPerSecond` x `seconds`: their product
// rounded to the nearest whole frame, halves up, computed on the decimal
// digits TimingText gives (29.97 x 2.5 = 74.925 -> 75, 0.5 x 1 -> 1), so
// that no binary rounding moves a half. Returns none when the count is
// beyond 4294967295.
std::optional<std::uint32_t> TotalFrames(double framesPerSecond, double seconds);

}  // namespace keyvane
