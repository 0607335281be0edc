// What a value text is: its kind, its statement end, its vector components,
// and how the window shows it.
//
// A value text is what follows the '=' of a declaration, as the scene or a
// keyframe holds it: "<1,2,3>;", "\"text\" // a comment", "0.5". Numbers are
// read without regard to the process locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace keyvane {

// The kind of a value text, with the codes the window's kind list uses.
enum class ValueKind { Vector = 1, String = 2, Float = 3 };

// Returns the label shown for a kind: "Vector", "String" or "Float".
std::string_view KindLabel(ValueKind kind);

// Returns the kind whose label is `label` (with case); none for any other
// text.
std::optional<ValueKind> KindFromLabel(std::string_view label);

// A value text split at its statement end: the core is the text without its
// trailing white space as POV-Ray reads it (comments, blanks and line ends;
// suite/scene_tokens.h, where a '\"' does not close a string and "/* */"
// nest) and one trailing ';' (and the white space before that); the tail is
// the rest. A comment inside the core stays
// in it. core + tail == the text, and both view the caller's text, which
// must outlive them.
struct ValueParts {
  std::string_view core;
  std::string_view tail;
};
ValueParts SplitValue(std::string_view text);

struct VectorValue {
  double x = 0, y = 0, z = 0;
};

// Returns the kind of `text`, judged by its core: Vector when the core is
// one vector of two or three components (VectorComponentCount), String when
// it starts and ends with '"' (a lone '"' included), Float otherwise: also
// "<1,2,3,4>", a colour of four or five components, and an expression such
// as "<1,2,3> + <1,1,1>". For a Vector, its components (as
// ParseVectorValue reads them) are stored through x, y and z when they are
// not null; for other kinds nothing is stored.
ValueKind ClassifyValue(std::string_view text, double* x = nullptr, double* y = nullptr, double* z = nullptr);

// Returns true when ClassifyValue(text) is Vector.
bool IsVectorText(std::string_view text);

// Returns the number of components of a Vector text, 2 or 3: the core starts
// with '<' and ends with '>', and between them, outside parentheses,
// brackets, braces, strings and comments, stand one or two ',' and no '<' or
// '>'. Returns 0 for any other text.
std::size_t VectorComponentCount(std::string_view text);

// Returns the components of a Vector text's core: x up to the first ',', y up
// to the next, z after that, each the leading decimal number of its part as
// a 64-bit float, as POV-Ray reads it (a magnitude beyond its range becomes
// an infinity). A component that is missing or holds no number is 0.
VectorValue ParseVectorValue(std::string_view text);

// The display view of one value text: its kind label, and the text in the
// field of its kind (Float or String) or its components (Vector).
struct ValueView {
  std::string kindLabel, floatText, stringText;
  double x = 0, y = 0, z = 0;
  std::size_t components = 0;  // a Vector's 2 or 3 (z is 0 for 2); 0 for other kinds
};
ValueView DescribeValue(std::string_view text);

}  // namespace keyvane
