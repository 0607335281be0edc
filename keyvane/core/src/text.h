// Small text helpers shared by the scanner, the model, interpolation and the
// writers. Blanks are spaces and tabs; numbers are read and printed without
// regard to the process locale (the window's toolkit may set one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <suite/scene_tokens.h>

namespace keyvane::text {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return suite::IsSceneDigit(c); }

std::string ToLower(std::string_view text);
std::string_view TrimTrailingBlanks(std::string_view text);
std::string_view SkipLeadingBlanks(std::string_view text);

// One line of a text: its characters and its line end ("\n", "\r\n", a lone
// "\r", or empty for a last line without one).
struct Line {
  std::string_view body;
  std::string_view end;
};
// The line of `text` that starts at `start` (which must be at most
// text.size(); at text.size() the line is empty).
Line LineAt(std::string_view text, std::size_t start);
// `text` with every line end ("\r\n" or a lone "\r") as "\n".
std::string NormalizeLineEnds(std::string_view text);

// A number read the usual decimal way: leading white space skipped, an
// optional sign, and as much as continues a decimal floating-point number;
// 0 when there is none. Out-of-range magnitudes give an infinity or 0.
double LeadingNumber(std::string_view text);
// `value` narrowed to a 32-bit float; magnitudes beyond its range become an
// infinity instead of undefined behaviour.
float ToFloat(double value);
// A plain decimal number: optional sign, digits with an optional fraction
// ('2', '-0.5', '.5', '5.'), nothing else.
bool IsPlainDecimal(std::string_view text);
// "%.<digits>f" of `value`; a number not 0 that this would print as zeros
// alone is printed with six significant digits instead, in fixed notation,
// trailing zeros dropped (1e-7 -> "0.0000001").
std::string FormatFixed(double value, int digits);

// Frame numbers as decimal digit texts without leading zeros ("0" for zero),
// so numbers of any length compare exactly.
std::string LeadingFrameDigits(std::string_view text);           // the text's leading digits, after blanks
bool IsPlainFrameText(std::string_view text);                    // digits, no leading zero, or "0"
int CompareFrameDigits(std::string_view a, std::string_view b);  // <0, 0, >0
std::string FrameDigits(std::uint64_t frame);
// b - a for frame digit texts with a <= b, as a 64-bit float.
double FrameDistance(std::string_view a, std::string_view b);

}  // namespace keyvane::text
