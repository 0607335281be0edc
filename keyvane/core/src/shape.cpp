// Cutting a value text at its numbers, comparing and printing shapes.
#include <keyvane/shape.h>

#include "text.h"

namespace keyvane {

namespace {

// True when a number starts at `at`: a digit, or '.' before a digit.
bool NumberStartsAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return false;
  if (text::IsDigit(text[at])) return true;
  return text[at] == '.' && at + 1 < text.size() && text::IsDigit(text[at + 1]);
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && text::IsDigit(text[at])) ++at;
  return at;
}

// The end of the unsigned literal starting at `at` (NumberStartsAt holds).
std::size_t NumberEnd(std::string_view text, std::size_t at) {
  at = SkipDigits(text, at);
  if (at < text.size() && text[at] == '.') at = SkipDigits(text, at + 1);
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && text::IsDigit(text[exponent])) at = SkipDigits(text, exponent);
  }
  return at;
}

bool IsOperandClose(char c) { return c == ')' || c == ']' || c == '}' || c == '>'; }

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (!text::IsBlank(c)) kept.push_back(c);
  }
  return kept;
}

}  // namespace

ValueShape CutShape(std::string_view text) {
  ValueShape shape;
  std::size_t pieceStart = 0;
  bool operandEnded = false;  // the last thing before `at`, blanks passed over, ends an operand
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    const bool sign = (c == '+' || c == '-') && !operandEnded && NumberStartsAt(text, at + 1);
    if (sign || NumberStartsAt(text, at)) {
      const std::size_t end = NumberEnd(text, sign ? at + 1 : at);
      shape.texts.emplace_back(text.substr(pieceStart, at - pieceStart));
      shape.numbers.push_back(text::LeadingNumber(text.substr(at, end - at)));
      pieceStart = at = end;
      operandEnded = true;
    } else if (text::IsNameStart(c)) {
      while (at < text.size() && text::IsNameChar(text[at])) ++at;
      operandEnded = true;
    } else if (c == '"') {
      at = text::StringEnd(text, at);
      operandEnded = true;
    } else if (const std::size_t end = text::CommentEnd(text, at); end != at) {
      at = end;
    } else {
      if (!text::IsBlank(c)) operandEnded = IsOperandClose(c);
      ++at;
    }
  }
  shape.texts.emplace_back(text.substr(pieceStart));
  return shape;
}

bool SameShape(const ValueShape& a, const ValueShape& b) {
  if (a.numbers.size() != b.numbers.size() || a.texts.size() != b.texts.size()) return false;
  for (std::size_t i = 0; i < a.texts.size(); ++i) {
    if (WithoutBlanks(a.texts[i]) != WithoutBlanks(b.texts[i])) return false;
  }
  return true;
}

std::string PrintShape(const ValueShape& shape, std::span<const double> numbers, int digits) {
  std::string out(shape.texts.front());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    out.append(text::FormatFixed(numbers[i], digits)).append(shape.texts[i + 1]);
  }
  return out;
}

bool IsNumberVector(const ValueShape& shape) {
  const std::size_t count = shape.numbers.size();
  if (count < 2 || count > 3) return false;
  if (WithoutBlanks(shape.texts.front()) != "<" || WithoutBlanks(shape.texts.back()) != ">") return false;
  for (std::size_t i = 1; i < count; ++i) {
    if (WithoutBlanks(shape.texts[i]) != ",") return false;
  }
  return true;
}

}  // namespace keyvane
