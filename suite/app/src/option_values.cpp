/*
 * Reads digit-only text as a number within the caller's limit.
 */
#include "suite/app/option_values.h"

namespace suite::app {

std::optional<std::uint32_t> ParseWhole(std::string_view text, std::uint32_t largest) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked at every digit, so the value stays below 2^36 and cannot overflow, however long the
    // text.
    if (value > largest) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> ParseCount(std::string_view text, std::uint32_t largest) {
  const std::optional<std::uint32_t> value = ParseWhole(text, largest);
  // An empty optional is not equal to 0, so none passes through below.
  if (value == 0) return std::nullopt;
  return value;
}

}  // namespace suite::app
