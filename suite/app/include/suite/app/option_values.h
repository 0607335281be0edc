// Option values as the command lines read them: whole numbers of digits
// only, so "+3", " 3", "3x" and "0x10" are no numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace suite::app {

// A whole number from 0 to `largest` written in digits only; none for an
// empty text, any other character, or a number past `largest`.
std::optional<std::uint32_t> ParseWhole(std::string_view text, std::uint32_t largest);

// ParseWhole, but from 1: a count of something (frames, jobs, pixels).
std::optional<std::uint32_t> ParseCount(std::string_view text, std::uint32_t largest);

}  // namespace suite::app
