#include <suite/scene_tokens.h>

namespace suite {

namespace {

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsSceneDigit(text[at])) ++at;
  return at;
}

// One past the "/*" comment whose "/*" stands at `at`; nested pairs count.
// Sets `closed` false when the text ends inside it.
std::size_t BlockCommentEnd(std::string_view text, std::size_t at, bool& closed) {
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

// One past the string whose '"' stands at `at`. Sets `closed` false when the
// text ends inside it, or when a backslash stands before a line end (the
// string then ends before that line end).
std::size_t StringEnd(std::string_view text, std::size_t at, bool& closed) {
  for (++at; at < text.size(); ++at) {
    if (text[at] == '"') return at + 1;
    if (text[at] != '\\') continue;
    if (at + 1 < text.size() && IsSceneLineEnd(text[at + 1])) {
      closed = false;
      return at + 1;
    }
    ++at;
  }
  closed = false;
  return text.size();
}

}  // namespace

std::size_t SceneNumberEnd(std::string_view text, std::size_t at) {
  const bool digit = at < text.size() && IsSceneDigit(text[at]);
  const bool point = !digit && at + 1 < text.size() && text[at] == '.' && IsSceneDigit(text[at + 1]);
  if (!digit && !point) return at;
  at = SkipDigits(text, at);
  if (at < text.size() && text[at] == '.') at = SkipDigits(text, at + 1);
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && IsSceneDigit(text[exponent])) at = SkipDigits(text, exponent);
  }
  return at;
}

bool SceneTokenizer::Next(SceneToken& token) {
  const std::string_view text = text_;
  std::size_t at = at_;
  if (at >= text.size()) return false;
  SceneToken next;
  next.begin = at;
  const char c = text[at];
  const char after = at + 1 < text.size() ? text[at + 1] : '\0';
  // One switch on the first byte, the most frequent kinds first.
  switch (c) {
    case ' ':
    case '\t':
    case '\f':
    case '\v':
      next.kind = SceneTokenKind::Blank;
      while (++at < text.size() && IsSceneBlank(text[at])) {
      }
      break;
    case '\n':
      next.kind = SceneTokenKind::LineEnd;
      ++at;
      break;
    case '\r':
      next.kind = SceneTokenKind::LineEnd;
      at += after == '\n' ? 2 : 1;
      break;
    case '/':
      if (after == '/') {
        next.kind = SceneTokenKind::LineComment;
        while (at < text.size() && !IsSceneLineEnd(text[at])) ++at;
      } else if (after == '*') {
        next.kind = SceneTokenKind::BlockComment;
        at = BlockCommentEnd(text, at, next.closed);
      } else {
        next.kind = SceneTokenKind::Other;
        ++at;
      }
      break;
    case '"':
      next.kind = SceneTokenKind::String;
      at = StringEnd(text, at, next.closed);
      break;
    case '(':
    case '[':
    case '{':
      next.kind = SceneTokenKind::OpenBracket;
      ++at;
      break;
    case ')':
    case ']':
    case '}':
      next.kind = SceneTokenKind::CloseBracket;
      ++at;
      break;
    case '#':
      next.kind = IsSceneNameStart(after) ? SceneTokenKind::Directive : SceneTokenKind::Other;
      while (++at < text.size() && next.kind == SceneTokenKind::Directive && IsSceneNameChar(text[at])) {
      }
      break;
    default:
      if (IsSceneNameStart(c)) {
        next.kind = SceneTokenKind::Identifier;
        while (++at < text.size() && IsSceneNameChar(text[at])) {
        }
      } else if (const std::size_t number = IsSceneDigit(c) || c == '.' ? SceneNumberEnd(text, at) : at;
                 number != at) {
        next.kind = SceneTokenKind::Number;
        at = number;
      } else {
        next.kind = SceneTokenKind::Other;
        ++at;
      }
      break;
  }
  next.end = at;
  at_ = at;
  token = next;
  return true;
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
