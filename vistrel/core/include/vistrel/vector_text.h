// Vector texts: "<x,y,z>" read into three numbers, the stop fields' format
// check, and the texts a frame writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

struct CameraVector {
  double x = 0, y = 0, z = 0;
};

// Returns the three numbers of a Vector text written as plain numbers, as
// POV-Ray reads them: a '<', three decimal numbers (sign, digits, point,
// exponent) separated by a comma or by blanks, a '>', with blanks and line
// ends around them. Nothing for any other text: an expression or a name as
// a component, two or four components, a sign after a blank-only separator
// (POV-Ray reads "<0 -1 0>" as <-1,0>), a number beyond the range of a
// double.
std::optional<CameraVector> ReadPlainVector(std::string_view text);

// Returns true for the empty text, for a text ReadPlainVector reads (so the
// blank-separated "<0 20 0>" a scene may hold can be typed as a stop too),
// and for a text that holds at least one '<', one '>' and two commas, in any
// order, and no component (after the first '<', x runs to the next ',', y to
// the next ',', z to the next '>') that is infinity, NaN or a number beyond
// the range of a double, such as 1e400; false otherwise.
bool CheckVectorText(std::string_view text);

// Returns value printed as "%.4f" would print it in the "C" locale, whatever
// the process locale is; "%.Nf" for other decimals N (0 .. 400).
std::string FixedText(double value, int decimals = 4);

// Returns value in the fewest digits that read back as the same double, in
// fixed notation: "5", "0.00031", "-1.6666666666666667".
std::string ShortestFixedText(double value);

// The decimals a frame prints a camera row's numbers with: 4, as frames
// always have, when "%.4f" keeps every component of `start` (the scene's
// own value); otherwise as many as the component that needs most needs
// (ShortestFixedText's), so that a camera at 0.00031 stays there when the
// stop is the start.
int KeptDecimals(const CameraVector& start);

// Returns "%s <%.4f,%.4f,%.4f>" of name and value, in FixedText's numbers:
// "location <1.0000,2.0000,-3.0000>"; with other decimals, "%.Nf" each.
std::string ReplacementText(std::string_view name, const CameraVector& value, int decimals = 4);

}  // namespace vistrel
