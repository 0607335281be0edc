#include "suite/frame_rate.h"

#include <cstdint>
#include <limits>
#include <numeric>

namespace suite {

namespace {

constexpr std::uint64_t kLargest32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMicroSecondsPerSecond = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends the digits of `text` to `value` and, when given, multiplies `power`
// by ten for each. False for a character that is not a digit and for a number
// past 64 bits.
bool AppendDigits(std::string_view text, std::uint64_t& value, std::uint64_t* power = nullptr) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
    if (power != nullptr) {
      if (*power > std::numeric_limits<std::uint64_t>::max() / 10) return false;
      *power *= 10;
    }
  }
  return true;
}

// A whole number of at least one digit.
bool ParseWhole(std::string_view text, std::uint64_t& value) {
  value = 0;
  return !text.empty() && AppendDigits(text, value);
}

// Reads "digits", "digits.digits" or "digits/digits" into a fraction.
bool ParseFraction(std::string_view text, std::uint64_t& rate, std::uint64_t& scale) {
  const std::size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    return ParseWhole(text.substr(0, slash), rate) && ParseWhole(text.substr(slash + 1), scale);
  }
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) {
    scale = 1;
    return ParseWhole(text, rate);
  }
  const std::string_view fraction = text.substr(point + 1);
  scale = 1;
  return ParseWhole(text.substr(0, point), rate) && !fraction.empty() && AppendDigits(fraction, rate, &scale);
}

}  // namespace

std::optional<FrameRate> ParseFrameRate(std::string_view text) {
  std::uint64_t rate = 0;
  std::uint64_t scale = 0;
  if (!ParseFraction(text, rate, scale) || rate == 0 || scale == 0) return std::nullopt;
  if (rate > kLargest32 || scale > kLargest32) {
    const std::uint64_t divisor = std::gcd(rate, scale);
    rate /= divisor;
    scale /= divisor;
    if (rate > kLargest32 || scale > kLargest32) return std::nullopt;
  }
  const FrameRate parsed{static_cast<std::uint32_t>(rate), static_cast<std::uint32_t>(scale)};
  // A header's frame time must be a whole microsecond at least: 0 is no time.
  const std::uint64_t microseconds = MicrosecondsPerFrame(parsed);
  if (microseconds == 0 || microseconds > kLargest32) return std::nullopt;
  return parsed;
}

std::uint64_t MicrosecondsPerFrame(const FrameRate& rate) {
  // Both factors are below 2^32 and 10^6 < 2^20, so nothing here overflows.
  return (kMicroSecondsPerSecond * rate.scale + rate.rate / 2) / rate.rate;
}

std::optional<std::uint32_t> BytesPerSecond(std::uint64_t frameBytes, const FrameRate& rate) {
  const double perSecond =
      static_cast<double>(frameBytes) * (static_cast<double>(rate.rate) / static_cast<double>(rate.scale));
  if (perSecond >= static_cast<double>(kLargest32) + 1.0) return std::nullopt;
  return static_cast<std::uint32_t>(perSecond);
}

}  // namespace suite
