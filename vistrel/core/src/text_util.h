// Small text helpers shared by the scanner and the series writer.
#pragma once

#include <cstddef>
#include <string_view>

namespace vistrel {

class CameraWindow;

bool IsDigit(char c);

// Returns the length of the white space (blank, tab, line ends, form feed,
// vertical tab) at the front of text.
std::size_t LeadingSpaceLength(std::string_view text);

// Shows "Error looking for <keyword>." with the title "Parse Error", an OK
// button and no icon; a `detail` that is not empty follows on a line of its
// own.
void ShowParseError(CameraWindow& window, std::string_view keyword, std::string_view detail = {});

}  // namespace vistrel
