// The one keyword search of the scanner and the series writer: where a
// camera keyword stands and the Vector text that belongs to it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

// Returns text with A-Z mapped to a-z and every other byte kept, so the
// result has text's length.
std::string LowercaseText(std::string_view text);

// Returns where `keyword` first occurs at or after `from` as a whole word (no
// letter, digit or '_' directly before or after it) outside comments and
// strings, as POV-Ray reads them (suite/scene_tokens.h): "//" to the end of
// its line (LF, CR LF or a lone CR), "/*" to its matching "*/" (they nest), a
// string to its closing quote, across line ends. ASCII case is ignored.
// Nothing when there is no such occurrence or the keyword is empty.
std::optional<std::size_t> FindKeyword(std::string_view text, std::string_view keyword, std::size_t from = 0);

// A keyword's span in a scene text: from the keyword to just past the first
// '>' after the first '<' after it. [open, end) is the Vector text, brackets
// included. Invariant: keyword < open < end <= text size.
struct VectorSpan {
  std::size_t keyword = 0;  // where the keyword starts
  std::size_t open = 0;     // the '<'
  std::size_t end = 0;      // one past the '>'
};

// Returns the span of the first occurrence FindKeyword finds at or after
// `from`, when a Vector text follows it: only blanks, line ends and comments
// stand between the keyword and the '<', and a '>' comes after the '<'.
// Nothing otherwise; a later occurrence is not looked at.
std::optional<VectorSpan> FindVectorSpan(std::string_view text, std::string_view keyword, std::size_t from = 0);

// Returns the Vector text of FindVectorSpan's span, brackets included and
// every byte between them kept; nothing when FindVectorSpan finds none.
std::optional<std::string> FindVectorText(std::string_view lowerText, std::string_view keyword, std::size_t from = 0);

// Returns what stands after the first occurrence FindKeyword finds, when
// that is no Vector text: the first word after the blanks, line ends and
// comments (the characters up to a blank, a comment or one of {}<>;," , at
// most 40 of them, or that one character), empty when the text ends there.
// Nothing when the keyword does not occur or a '<' follows it.
std::optional<std::string> WordAfterKeyword(std::string_view text, std::string_view keyword);

struct CameraCount {
  std::size_t cameras = 0;    // camera blocks with a location or look_at of their own
  std::size_t firstLine = 0;  // line of the first one's keyword, from 1; 0 without cameras
};

// Returns how many `camera { ... }` blocks outside comments and strings hold
// a location or look_at (a block that only names a declared camera, as in
// `camera { Camera_1 }`, is none), and the line the first of them starts on.
CameraCount CountCameras(std::string_view text);

}  // namespace vistrel
