// Rates and lengths as decimal texts, and their product rounded half up.
#include <keyvane/timing.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "text.h"

namespace keyvane {

namespace {

constexpr double kLimit = std::numeric_limits<std::uint32_t>::max();

// A decimal text's digits as one integer, their count, and the count of
// them after the point; none for more than 19 digits.
struct Decimal {
  std::uint64_t digits = 0;
  int count = 0;
  int scale = 0;
};

std::optional<Decimal> DecimalOf(double value) {
  const std::string text = TimingText(value);
  Decimal decimal;
  bool after = false;
  for (char c : text) {
    if (c == '.') {
      after = true;
      continue;
    }
    if (!text::IsDigit(c) || ++decimal.count > 19) return std::nullopt;
    decimal.digits = decimal.digits * 10 + static_cast<unsigned>(c - '0');
    if (after) ++decimal.scale;
  }
  return decimal;
}

}  // namespace

std::optional<double> ParseTimingNumber(std::string_view text) {
  text = text::SkipLeadingBlanks(text::TrimTrailingBlanks(text));
  std::size_t digits = 0, points = 0;
  for (char c : text) {
    if (text::IsDigit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !(value <= kLimit)) return std::nullopt;
  return value;
}

std::string TimingText(double value) {
  char buffer[512];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

std::optional<std::uint32_t> TotalFrames(double framesPerSecond, double seconds) {
  const std::optional<Decimal> a = DecimalOf(framesPerSecond);
  const std::optional<Decimal> b = DecimalOf(seconds);
  if (a && b && a->count + b->count <= 19) {
    // Below 10^19 the product, and 10^scale, fit 64 bits; the remainder's
    // double is compared with the unit by halves without overflow.
    const std::uint64_t product = a->digits * b->digits;
    std::uint64_t unit = 1;
    for (int i = 0; i < a->scale + b->scale; ++i) unit *= 10;
    const std::uint64_t rest = product % unit;
    const std::uint64_t whole = product / unit + (rest >= unit - rest ? 1 : 0);
    if (whole > static_cast<std::uint64_t>(kLimit)) return std::nullopt;
    return static_cast<std::uint32_t>(whole);
  }
  const double total = std::floor(framesPerSecond * seconds + 0.5);
  if (!(total <= kLimit)) return std::nullopt;
  return static_cast<std::uint32_t>(total);
}

}  // namespace keyvane
