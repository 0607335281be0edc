#include "vistrel/vector_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <system_error>

#include <suite/scene_tokens.h>

#include "text_util.h"

namespace vistrel {

namespace {

// The decimal number at the front of text: sign, digits, point, digits,
// exponent. Its length, 0 when there is no number.
std::size_t DecimalNumberLength(std::string_view text) {
  const std::size_t sign = !text.empty() && (text.front() == '+' || text.front() == '-') ? 1 : 0;
  const std::size_t end = suite::SceneNumberEnd(text, sign);
  return end == sign ? 0 : end;
}

// A decimal number text converted the usual way (strtod without the locale,
// hexadecimal, infinity or NaN); no number gives 0.
double DecimalTextValue(std::string_view text) {
  text.remove_prefix(std::min(text.size(), LeadingSpaceLength(text)));
  const std::size_t length = DecimalNumberLength(text);
  if (length == 0) return 0;
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const std::string number(text.substr(0, length));
  return cLocale ? strtod_l(number.c_str(), nullptr, cLocale) : std::strtod(number.c_str(), nullptr);
}

// The letters at the front of text after blanks and a sign, in lower case.
std::string LeadingWord(std::string_view text) {
  std::size_t i = LeadingSpaceLength(text);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::string word;
  for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); ++i) {
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  }
  return word;
}

// True when a component names infinity or NaN, or holds a number beyond the
// range of a double (1e400): values that no frame can print for POV-Ray. The
// components are those after the first '<': x runs to the next ',', y to the
// next ',', z to the next '>'; a component whose delimiter is missing, and
// every one after it, is not looked at.
bool HoldsNonFiniteNumber(std::string_view text) {
  std::size_t at = text.find('<');
  if (at == std::string_view::npos) return false;
  ++at;
  for (const char delimiter : {',', ',', '>'}) {
    const std::size_t end = text.find(delimiter, at);
    if (end == std::string_view::npos) break;
    const std::string_view component = text.substr(at, end - at);
    const std::string word = LeadingWord(component);
    if (word == "inf" || word == "infinity" || word == "nan") return true;
    if (!std::isfinite(DecimalTextValue(component))) return true;
    at = end + 1;
  }
  return false;
}

bool IsBlank(char c) { return suite::IsSceneSpace(c); }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

}  // namespace

std::optional<CameraVector> ReadPlainVector(std::string_view text) {
  std::size_t at = SkipBlanks(text, 0);
  if (at == text.size() || text[at] != '<') return std::nullopt;
  ++at;
  std::array<double, 3> values{};
  for (std::size_t component = 0; component < values.size(); ++component) {
    const std::size_t separator = at;
    at = SkipBlanks(text, at);
    if (component > 0) {
      const bool comma = at < text.size() && text[at] == ',';
      if (comma) {
        at = SkipBlanks(text, at + 1);
      } else if (at == separator || (at < text.size() && (text[at] == '+' || text[at] == '-'))) {
        // Nothing between two numbers is no separator ("12-2"); blanks before
        // a sign are none either, as POV-Ray reads "1 -2" as the one
        // component 1-2.
        return std::nullopt;
      }
    }
    const std::size_t length = DecimalNumberLength(text.substr(at));
    if (length == 0) return std::nullopt;
    values[component] = DecimalTextValue(text.substr(at, length));
    if (!std::isfinite(values[component])) return std::nullopt;
    at += length;
  }
  at = SkipBlanks(text, at);
  if (at == text.size() || text[at] != '>' || SkipBlanks(text, at + 1) != text.size()) return std::nullopt;
  return CameraVector{values[0], values[1], values[2]};
}

bool CheckVectorText(std::string_view text) {
  if (text.empty() || ReadPlainVector(text)) return true;
  std::size_t commas = 0;
  for (char c : text) commas += c == ',';
  const bool shaped =
      text.find('<') != std::string_view::npos && text.find('>') != std::string_view::npos && commas >= 2;
  return shaped && !HoldsNonFiniteNumber(text);
}

std::string FixedText(double value, int decimals) {
  // DBL_MAX in fixed notation has 309 integer digits, the smallest
  // subnormal 1074 decimals.
  std::array<char, 1500> digits;
  const auto [end, error] =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return "0.0000";
  return std::string(digits.data(), end);
}

std::string ShortestFixedText(double value) {
  std::array<char, 1500> digits;
  const auto [end, error] =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  return std::string(digits.data(), end);
}

int KeptDecimals(const CameraVector& start) {
  constexpr int kFrameDecimals = 4;
  int decimals = kFrameDecimals;
  for (const double value : {start.x, start.y, start.z}) {
    if (DecimalTextValue(FixedText(value, kFrameDecimals)) == value) continue;
    const std::string shortest = ShortestFixedText(value);
    const std::size_t point = shortest.find('.');
    if (point == std::string::npos) continue;
    decimals = std::max(decimals, static_cast<int>(shortest.size() - point - 1));
  }
  return decimals;
}

std::string ReplacementText(std::string_view name, const CameraVector& value, int decimals) {
  return std::string(name) + " <" + FixedText(value.x, decimals) + "," + FixedText(value.y, decimals) + "," +
         FixedText(value.z, decimals) + ">";
}

}  // namespace vistrel
