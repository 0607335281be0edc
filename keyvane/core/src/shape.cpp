// Cutting a value text at its numbers, comparing and printing shapes.
#include <keyvane/shape.h>

#include <suite/scene_tokens.h>

#include "text.h"

namespace keyvane {

namespace {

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
  bool operandEnded = false;  // the last token before this one, white space passed over, ends an operand
  bool sign = false;          // the token before this one is a '+' or '-' that starts a number
  suite::SceneTokenizer tokens(text);
  for (suite::SceneToken token; tokens.Next(token);) {
    const char c = text[token.begin];
    const bool ended = operandEnded;
    if (token.kind == suite::SceneTokenKind::Number) {
      const std::size_t begin = sign ? token.begin - 1 : token.begin;
      shape.texts.emplace_back(text.substr(pieceStart, begin - pieceStart));
      shape.numbers.push_back(text::LeadingNumber(text.substr(begin, token.end - begin)));
      pieceStart = token.end;
      operandEnded = true;
    } else if (token.kind == suite::SceneTokenKind::Identifier || token.kind == suite::SceneTokenKind::Directive ||
               token.kind == suite::SceneTokenKind::String) {
      operandEnded = true;
    } else if (!token.IsSpace()) {
      operandEnded = IsOperandClose(c);
    }
    // A sign directly before a number, where no operand ended, is the number's.
    sign = (c == '+' || c == '-') && token.kind == suite::SceneTokenKind::Other && !ended;
  }
  shape.texts.emplace_back(text.substr(pieceStart));
  return shape;
}

// Only the count of numbers matters, not their values: "<1,2>" and "<3, 4>" have the same shape.
bool SameShape(const ValueShape& a, const ValueShape& b) {
  if (a.numbers.size() != b.numbers.size() || a.texts.size() != b.texts.size()) return false;
  for (std::size_t i = 0; i < a.texts.size(); ++i) {
    if (WithoutBlanks(a.texts[i]) != WithoutBlanks(b.texts[i])) return false;
  }
  return true;
}

// Prints the given numbers, not those in the shape, and needs at least one more text than there
// are numbers. The shape of "<1, 2>" with 3 and 4.5 at two digits prints "<3.00, 4.50>".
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
    // Anything besides a comma between numbers refuses the text: "<1+x,2>" has "+x," here.
    if (WithoutBlanks(shape.texts[i]) != ",") return false;
  }
  return true;
}

}  // namespace keyvane
