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
// letter, digit or '_' directly before or after it) and not after a "//" on
// its line; ASCII case is ignored. Nothing when there is no such occurrence
// or the keyword is empty.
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
// `from`; nothing when there is none or no '<' and then '>' follows it.
std::optional<VectorSpan> FindVectorSpan(std::string_view text, std::string_view keyword, std::size_t from = 0);

// Returns the Vector text of FindVectorSpan's span, brackets included and
// every byte between them kept; nothing when FindVectorSpan finds none.
std::optional<std::string> FindVectorText(std::string_view lowerText, std::string_view keyword, std::size_t from = 0);

}  // namespace vistrel
