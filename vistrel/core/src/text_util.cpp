/*
 * Classifies characters by fixed ASCII ranges, independent of the locale, and builds the parse
 * error message.
 */
#include "text_util.h"

#include <string>

#include "vistrel/window.h"

namespace vistrel {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Text of blanks alone gives its full size, and "\t <1" gives 2.
std::size_t LeadingSpaceLength(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  return i;
}

void ShowParseError(CameraWindow& window, std::string_view keyword, std::string_view detail) {
  std::string text = "Error looking for " + std::string(keyword) + ".";
  if (!detail.empty()) text.append("\n").append(detail);
  window.ShowMessage(text, "Parse Error", MessageKind::Ok);
}

}  // namespace vistrel
