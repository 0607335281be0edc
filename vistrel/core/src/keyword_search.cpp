#include "vistrel/keyword_search.h"

#include <algorithm>
#include <vector>

#include <suite/scene_tokens.h>

#include "text_util.h"

namespace vistrel {

namespace {

// The longest word a "followed by" message quotes.
constexpr std::size_t kMaxQuotedWord = 40;

bool IsWordChar(char c) { return suite::IsSceneNameChar(c); }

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

bool StartsComment(std::string_view text, std::size_t at) {
  return text.substr(at, 2) == "//" || text.substr(at, 2) == "/*";
}

// The first position at or after `at` (a token's start) that is neither
// white space nor comment.
std::size_t SkipBlanksAndComments(std::string_view text, std::size_t at) {
  return suite::NextSceneCode(text, at).begin;
}

// One past the last position of a code token at which a whole word can
// start: an identifier's first character only, since every later one follows
// a word character; any position of other tokens.
std::size_t WordStartsEnd(const suite::SceneToken& token) {
  return token.kind == suite::SceneTokenKind::Identifier ? token.begin + 1 : token.end;
}

// 1 + the line ends before `at`; CR LF is one line end.
std::size_t LineNumber(std::string_view text, std::size_t at) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

}  // namespace

std::string LowercaseText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerChar(c);
  return lower;
}

std::optional<std::size_t> FindKeyword(std::string_view text, std::string_view keyword, std::size_t from) {
  if (keyword.empty()) return std::nullopt;
  suite::SceneTokenizer tokens(text);
  for (suite::SceneToken token; tokens.Next(token);) {
    if (token.IsOpaque() || token.end <= from) continue;
    for (std::size_t at = std::max(token.begin, from); at < WordStartsEnd(token); ++at) {
      if (MatchesAt(text, at, keyword) && IsWholeWord(text, at, keyword.size())) return at;
    }
  }
  return std::nullopt;
}

std::optional<VectorSpan> FindVectorSpan(std::string_view text, std::string_view keyword, std::size_t from) {
  const std::optional<std::size_t> at = FindKeyword(text, keyword, from);
  if (!at) return std::nullopt;
  const std::size_t open = SkipBlanksAndComments(text, *at + keyword.size());
  if (open == text.size() || text[open] != '<') return std::nullopt;
  const std::size_t close = text.find('>', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return VectorSpan{*at, open, close + 1};
}

std::optional<std::string> FindVectorText(std::string_view lowerText, std::string_view keyword, std::size_t from) {
  const std::optional<VectorSpan> span = FindVectorSpan(lowerText, keyword, from);
  if (!span) return std::nullopt;
  return std::string(lowerText.substr(span->open, span->end - span->open));
}

std::optional<std::string> WordAfterKeyword(std::string_view text, std::string_view keyword) {
  const std::optional<std::size_t> at = FindKeyword(text, keyword);
  if (!at) return std::nullopt;
  const std::size_t first = SkipBlanksAndComments(text, *at + keyword.size());
  if (first == text.size()) return std::string();
  if (text[first] == '<') return std::nullopt;
  constexpr std::string_view kStops = "{}<>;,\"";
  std::size_t end = first + 1;
  if (kStops.find(text[first]) == std::string_view::npos) {
    while (end < text.size() && !suite::IsSceneSpace(text[end]) && kStops.find(text[end]) == std::string_view::npos &&
           !StartsComment(text, end) && end - first < kMaxQuotedWord) {
      ++end;
    }
  }
  return std::string(text.substr(first, end - first));
}

// One pass over the text, so that a scene of nothing but camera blocks
// costs no more than its length: each camera block open at a '{' is kept
// with its depth until its '}' closes it, and a location or look_at marks
// the innermost one (and, once that closes, the block around it).
CameraCount CountCameras(std::string_view text) {
  constexpr std::string_view kCamera = "camera";
  struct OpenCamera {
    std::size_t depth;    // the brace depth inside the block
    std::size_t keyword;  // where its "camera" stands
    bool holdsPosition;
  };
  CameraCount count;
  std::vector<OpenCamera> open;
  std::optional<std::size_t> first;
  std::size_t depth = 0;
  const auto closeInnermost = [&] {
    const OpenCamera block = open.back();
    open.pop_back();
    if (!block.holdsPosition) return;
    ++count.cameras;
    if (!first || block.keyword < *first) first = block.keyword;
    if (!open.empty()) open.back().holdsPosition = true;
  };
  const auto wordAt = [&](std::size_t at, std::string_view word) {
    return MatchesAt(text, at, word) && IsWholeWord(text, at, word.size());
  };
  suite::SceneTokenizer tokens(text);
  for (suite::SceneToken token; tokens.Next(token);) {
    if (token.IsOpaque()) continue;
    for (std::size_t at = token.begin; at < WordStartsEnd(token); ++at) {
      if (text[at] == '{') {
        ++depth;
      } else if (text[at] == '}') {
        if (depth > 0) --depth;
        while (!open.empty() && open.back().depth > depth) closeInnermost();
      } else if (wordAt(at, kCamera)) {
        // Only blanks and comments may stand before the brace that opens the
        // block, which the tokens after this one then count.
        const std::size_t brace = SkipBlanksAndComments(text, at + kCamera.size());
        if (brace < text.size() && text[brace] == '{') open.push_back({depth + 1, at, false});
      } else if (!open.empty() && (wordAt(at, "location") || wordAt(at, "look_at"))) {
        open.back().holdsPosition = true;
      }
    }
  }
  while (!open.empty()) closeInnermost();  // blocks the text never closes end with it
  if (first) count.firstLine = LineNumber(text, *first);
  return count;
}

}  // namespace vistrel
