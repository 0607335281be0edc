#include "vistrel/keyword_search.h"

#include "text_util.h"

namespace vistrel {

namespace {

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(std::string_view text, std::size_t at, std::string_view keyword) {
  if (text.size() - at < keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (LowerChar(text[at + i]) != LowerChar(keyword[i])) return false;
  }
  return true;
}

bool IsWholeWord(std::string_view text, std::size_t at, std::size_t length) {
  const bool clearBefore = at == 0 || !IsWordChar(text[at - 1]);
  const bool clearAfter = at + length == text.size() || !IsWordChar(text[at + length]);
  return clearBefore && clearAfter;
}

// True when a "//" stands between the start of at's line and at. A line
// ends at LF, at CR LF, and at a lone CR, as POV-Ray reads line ends.
bool IsInLineComment(std::string_view text, std::size_t at) {
  const std::size_t lineEnd = text.substr(0, at).find_last_of("\r\n");
  const std::size_t lineStart = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
  const std::string_view before = text.substr(lineStart, at - lineStart);
  return before.find("//") != std::string_view::npos;
}

}  // namespace

std::string LowercaseText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerChar(c);
  return lower;
}

std::optional<std::size_t> FindKeyword(std::string_view text, std::string_view keyword, std::size_t from) {
  if (keyword.empty()) return std::nullopt;
  for (std::size_t at = from; at < text.size(); ++at) {
    if (MatchesAt(text, at, keyword) && IsWholeWord(text, at, keyword.size()) && !IsInLineComment(text, at)) {
      return at;
    }
  }
  return std::nullopt;
}

std::optional<VectorSpan> FindVectorSpan(std::string_view text, std::string_view keyword, std::size_t from) {
  const std::optional<std::size_t> at = FindKeyword(text, keyword, from);
  if (!at) return std::nullopt;
  const std::size_t open = text.find('<', *at + keyword.size());
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = text.find('>', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return VectorSpan{*at, open, close + 1};
}

std::optional<std::string> FindVectorText(std::string_view lowerText, std::string_view keyword, std::size_t from) {
  const std::optional<VectorSpan> span = FindVectorSpan(lowerText, keyword, from);
  if (!span) return std::nullopt;
  return std::string(lowerText.substr(span->open, span->end - span->open));
}

}  // namespace vistrel
