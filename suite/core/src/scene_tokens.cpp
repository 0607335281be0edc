/*
 * Finds where comments, strings and numbers of a scene text end, and steps to the next token that
 * is not space. The end finders take the offset of an element's start and answer the offset just
 * past it. When a comment or string is cut off they clear `closed` but never set it, so the caller
 * must make it true beforehand.
 */
#include <suite/scene_tokens.h>

namespace suite {

namespace {

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsSceneDigit(text[at])) ++at;
  return at;
}

}  // namespace

std::size_t scene_tokens_detail::BlockCommentEnd(std::string_view text, std::size_t at, bool& closed) {
  std::size_t depth = 1;
  for (at += 2; at + 1 < text.size();) {
    if (text[at] == '*' && text[at + 1] == '/') {
      at += 2;
      if (--depth == 0) return at;
    } else if (text[at] == '/' && text[at + 1] == '*') {
      at += 2;
      ++depth;
    } else {
      ++at;
    }
  }
  closed = false;
  return text.size();
}

std::size_t scene_tokens_detail::StringEnd(std::string_view text, std::size_t at, bool& closed) {
  for (++at; at < text.size(); ++at) {
    if (text[at] == '"') return at + 1;
    if (text[at] != '\\') continue;
    // A backslash cannot escape a line end: the string stops unclosed, leaving the line end
    // unread.
    if (at + 1 < text.size() && IsSceneLineEnd(text[at + 1])) {
      closed = false;
      return at + 1;
    }
    ++at;
  }
  closed = false;
  return text.size();
}

std::size_t SceneNumberEnd(std::string_view text, std::size_t at) {
  const bool digit = at < text.size() && IsSceneDigit(text[at]);
  const bool point = !digit && at + 1 < text.size() && text[at] == '.' && IsSceneDigit(text[at + 1]);
  if (!digit && !point) return at;
  at = SkipDigits(text, at);
  if (at < text.size() && text[at] == '.') at = SkipDigits(text, at + 1);
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    // An exponent counts only with a digit, so "1e+x" ends after the 1.
    if (exponent < text.size() && IsSceneDigit(text[exponent])) at = SkipDigits(text, exponent);
  }
  return at;
}

SceneToken NextSceneCode(std::string_view text, std::size_t at) {
  SceneTokenizer tokens(text, at);
  SceneToken token;
  while (tokens.Next(token)) {
    if (!token.IsSpace()) return token;
  }
  token = SceneToken{};
  token.begin = token.end = text.size();
  return token;
}

}  // namespace suite
