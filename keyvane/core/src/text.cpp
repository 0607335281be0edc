/*
 * Reads, prints and compares numbers held as text, and splits text into lines. The functions share
 * no state, and those that return a view or a Line point into the caller's text, which must
 * outlive the result. Frame numbers stay digit texts: LeadingFrameDigits brings them to the form
 * without leading zeros that CompareFrameDigits relies on, and FrameDistance turns a pair of them
 * into a double.
 */
#include "text.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <limits>

namespace keyvane::text {

std::string ToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Only ASCII letters change; other bytes, such as those of UTF-8 sequences, pass through.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view SkipLeadingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

Line LineAt(std::string_view text, std::size_t start) {
  const std::string_view rest = text.substr(start);
  const std::size_t bodyEnd = rest.find_first_of("\r\n");
  if (bodyEnd == std::string_view::npos) return {rest, {}};
  // Only '\r' followed by '\n' is one line end of two characters; "\n\r" counts as two ends with
  // an empty line between.
  const bool crlf = rest[bodyEnd] == '\r' && bodyEnd + 1 < rest.size() && rest[bodyEnd + 1] == '\n';
  return {rest.substr(0, bodyEnd), rest.substr(bodyEnd, crlf ? 2 : 1)};
}

std::string NormalizeLineEnds(std::string_view text) {
  std::string normalized;
  normalized.reserve(text.size());
  for (std::size_t start = 0; start < text.size();) {
    const Line line = LineAt(text, start);
    normalized.append(line.body);
    if (!line.end.empty()) normalized.push_back('\n');
    // Before the end of the text a line has a body or a line end, so each pass moves forward.
    start += line.body.size() + line.end.size();
  }
  return normalized;
}

namespace {

// Wider than IsBlank: tab through '\r' also covers line ends, so LeadingNumber can skip across
// lines.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

double LeadingNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // from_chars takes no sign of its own: a second sign ends the number.
  if (at >= text.size() || text[at] == '+' || text[at] == '-') return 0;
  double value = 0;
  const char* first = text.data() + at;
  const auto [stop, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: decide by the exponent's sign.
    const std::string_view rest(first, static_cast<std::size_t>(stop - first));
    // On this error from_chars leaves value alone but sets stop past the number, so rest holds
    // just its characters: 1e-400 gives 0, 1e400 infinity.
    const std::size_t e = rest.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < rest.size() && rest[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (error != std::errc()) {
    return 0;
  }
  return negative ? -value : value;
}

float ToFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // A NaN fails both comparisons and reaches the cast, which keeps it a NaN.
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

bool IsPlainDecimal(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  bool digits = false, point = false;
  for (char c : text) {
    if (IsDigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Rejects the empty text, a lone sign and a lone point.
  return digits;
}

std::string FormatFixed(double value, int digits) {
  // Room for the largest double in fixed notation plus the fraction.
  std::string out(std::numeric_limits<double>::max_exponent10 + 4 + digits, '\0');
  const auto [end, error] = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, digits);
  out.resize(error == std::errc() ? static_cast<std::size_t>(end - out.data()) : 0);
  // A number too small for the format would print as nothing but zeros; it
  // keeps its digits instead: six significant ones, in fixed notation
  // (POV-Ray reads it either way), without trailing zeros.
  if (value != 0 && std::isfinite(value) && out.find_first_of("123456789") == std::string::npos) {
    // Places needed for six significant digits: 0.00012 with digits 2 first prints "0.00"; its
    // logarithm floors to -4, so 9 places give "0.000120000", cut to "0.00012". The nonzero digit
    // now printed ends the recursion and stops the zero trimming.
    const int places = 5 - static_cast<int>(std::floor(std::log10(std::abs(value))));
    out = FormatFixed(value, std::max(places, digits + 1));
    while (out.back() == '0') out.pop_back();
  }
  return out;
}

std::string LeadingFrameDigits(std::string_view text) {
  text = SkipLeadingBlanks(text);
  std::size_t count = 0;
  while (count < text.size() && IsDigit(text[count])) ++count;
  std::string_view digits = text.substr(0, count);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // "007x" gives "7", "000" keeps its last zero, and a text without leading digits gives "0".
  return digits.empty() ? std::string("0") : std::string(digits);
}

bool IsPlainFrameText(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

int CompareFrameDigits(std::string_view a, std::string_view b) {
  // Without leading zeros the longer text is the larger number, so "9" sorts before "10"; at equal
  // length character order is numeric order.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string FrameDigits(std::uint64_t frame) { return std::to_string(frame); }

namespace {

// The number a digit text denotes when it fits in 64 bits.
bool FitsU64(std::string_view digits, std::uint64_t& value) {
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The stop check refuses a text with anything after its digits.
  return error == std::errc() && stop == digits.data() + digits.size();
}

}  // namespace

double FrameDistance(std::string_view a, std::string_view b) {
  std::uint64_t low = 0, high = 0;
  // Subtracting as integers keeps neighbours above 2^53 apart, where doubles could merge them.
  // With a greater than b the unsigned difference would wrap to a huge value.
  if (FitsU64(a, low) && FitsU64(b, high)) return static_cast<double>(high - low);
  return LeadingNumber(b) - LeadingNumber(a);
}

}  // namespace keyvane::text
