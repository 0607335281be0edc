// The value of a camera vector as scenes write it: a constant expression
// after `location` or `look_at`, read as POV-Ray reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vistrel/keyword_search.h"
#include "vistrel/vector_text.h"

namespace vistrel {

// What follows a camera keyword.
struct CameraExpression {
  // From the keyword to one past the expression's last token; when the
  // expression cannot be read, FindVectorSpan's span (if there is one).
  VectorSpan span;
  // The expression's value; nothing when it cannot be read.
  std::optional<CameraVector> value;
  // Why it cannot be read, naming the text that stops it ("clock is no
  // number, vector or name #declared earlier in the scene"); empty when read.
  std::string reason;
  // The start text the window shows: the scene's own Vector text (brackets
  // included, as it stands in `text`) when the expression is nothing but a
  // plain vector (ReadPlainVector reads it), the value as PlainVectorText
  // otherwise; when the expression cannot be read, FindVectorSpan's Vector
  // text, or `quoted` when reading went past that vector. Lower case, as
  // the window has always shown it. Empty when no '<' follows the keyword.
  std::string startText;
  // When the expression cannot be read and a '<' follows the keyword: the
  // scene's text from that '<' to the vector's '>' or, when reading stopped
  // past it, to the end of the token it stopped at. Empty otherwise.
  std::string quoted;
};

// Reads the expression after the first occurrence FindKeyword finds of
// `keyword` in `text` (the scene in its own case: names are case-sensitive).
// The expression is a constant one: numbers, <a, b, c> vectors of three
// float components, x, y and z, unary and binary + - * /, parentheses, and
// names #declare'd (or #local'ed) to such an expression earlier in the
// scene, outside #macro, #while, #for, #if, #ifdef, #ifndef and #switch
// blocks (a name declared inside one, or #undef'ed, is not read). A float
// stands for a vector of three equal components wherever a vector is
// needed, as POV-Ray promotes it (`look_at 0` is <0,0,0>); a vector followed
// by an operator is part of the expression.
//
// Returns nothing when the keyword does not occur. Otherwise the span ends
// where the expression does, when it can be read; when it cannot, `value`
// is empty, `reason` says why and the span is FindVectorSpan's (a '<' must
// follow the keyword) so that the caller can refuse it as before; with no
// '<' after the keyword the span is {keyword, keyword + 1, keyword + 1} and
// startText empty.
std::optional<CameraExpression> FindCameraExpression(std::string_view text, std::string_view keyword);

// The value of the constant expression that starts at `at` of `text` (the
// rule above, names declared before `at`), and one past its end; nothing
// with `reason` set when it cannot be read.
struct ExpressionValue {
  CameraVector value;
  std::size_t end = 0;
};
std::optional<ExpressionValue> EvaluateVectorExpression(std::string_view text, std::size_t at, std::string& reason);

// "<x,y,z>" with each component in the fewest digits that read back as the
// same double, in fixed notation ("<5,0.00031,-2.5>").
std::string PlainVectorText(const CameraVector& value);

}  // namespace vistrel
