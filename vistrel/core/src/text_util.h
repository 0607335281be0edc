// Small helpers shared by the scanner and the series writer.
#pragma once

#include <cstddef>
#include <string_view>

#include "vistrel/camera.h"

namespace vistrel {

bool IsDigit(char c);

// Length of the white space at the front of text.
std::size_t LeadingSpaceLength(std::string_view text);

// "Error looking for <keyword>.", title "Parse Error", OK, no icon.
void ShowParseError(CameraWindow& window, std::string_view keyword);

}  // namespace vistrel
