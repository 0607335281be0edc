/*
 * Classifies characters by the suite's own scene rules rather than the C locale's, and words parse
 * errors for the window's message box.
 */
#include "text_util.h"

#include <string>

#include <suite/scene_tokens.h>

#include "vistrel/window.h"

namespace vistrel {

bool IsDigit(char c) { return suite::IsSceneDigit(c); }

std::size_t LeadingSpaceLength(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && suite::IsSceneSpace(text[i])) ++i;
  // 0 for empty text, text.size() when all of it is blank.
  return i;
}

void ShowParseError(CameraWindow& window, std::string_view keyword, std::string_view detail) {
  std::string text = "Error looking for " + std::string(keyword) + ".";
  if (!detail.empty()) text.append("\n").append(detail);
  window.ShowMessage(text, "Parse Error", MessageKind::Ok);
}

}  // namespace vistrel
