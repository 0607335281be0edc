// The shape of a value text: its numbers and the text around them, so that
// two keyframe texts of the same shape ("rgb <1, 0.5, 0>", "rgb <0, 0, 1>")
// can blend number by number.
//
// A number is a decimal literal: an optional sign, digits with an optional
// fraction ("2", "0.5", ".5", "5."), an optional exponent ("1e-3"). Digits
// that continue a name are part of the name ("x2", "_3", "rgbft"). A sign
// belongs to the number only where no operand ends just before it, blanks
// between them passed over (and comments and line ends, the white space of
// suite/scene_tokens.h): in "a-1" and "2 - 1" it is a minus, in "<-1,2>"
// and "x*-2" the number is negative. An operand ends with a name, a number,
// a string literal or a closing ')', ']', '}' or '>'. Nothing inside a string
// literal or a comment is a number.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keyvane {

struct ValueShape {
  // The text before the first number, between each two, and after the last:
  // always numbers.size() + 1 pieces.
  std::vector<std::string> texts;
  // Each number's value, as a 64-bit float, as a Vector component is.
  std::vector<double> numbers;
};

// Returns `text` cut at its numbers; the pieces joined with the numbers' own
// texts give `text`.
ValueShape CutShape(std::string_view text);

// Returns true when `a` and `b` have the same count of numbers and the same
// texts around them, blanks (spaces and tabs) not counted.
bool SameShape(const ValueShape& a, const ValueShape& b);

// Returns the texts of `shape` with `numbers` in the numbers' places, each
// printed as a Vector component is: fixed, with `digits` digits after the
// point ("0.50000" for 5).
// REQUIRES: numbers.size() == shape.numbers.size().
std::string PrintShape(const ValueShape& shape, std::span<const double> numbers, int digits);

// Returns true when the shape is a Vector of plain numbers: '<', two or
// three numbers separated by ',' and '>', blanks allowed around each.
bool IsNumberVector(const ValueShape& shape);

}  // namespace keyvane
