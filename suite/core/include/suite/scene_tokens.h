// suite: the tokens of a POV-Ray scene text, as POV-Ray 3.7 reads them.
//
// One scanner for every program that looks into a scene: keyvane's
// declaration finder, value kinds and shapes, vistrel's keyword search. A
// token is a byte range [begin, end) of the text, so a caller copies what it
// does not change byte for byte. Tokens follow each other without gaps: the
// first begins at the tokenizer's start, each begins where the one before it
// ends, the last ends at the end of the text.
//
// What POV-Ray reads, and so what the tokens are:
//  - Line ends: "\n", "\r\n" and a lone "\r" alike, each one token.
//  - Blanks: runs of spaces, tabs, form feeds and vertical tabs.
//  - "//" comments up to, not including, their line end.
//  - "/*" comments to their matching "*/": they nest, so "/* a /* b */ c */"
//    is one comment; nothing else is special inside one ("//", '"').
//  - Strings: '"' to the next '"' that no backslash escapes; "\"" and "\\"
//    are escapes, and a string runs across line ends ("a<LF>b" is one
//    string of three characters).
//  - Numbers: digits with an optional fraction ("2", "2.5", "2.", ".5") and
//    an optional exponent ("1e3", "1.5E-2") when digits follow the 'e'. A
//    sign is a token of its own (POV-Ray reads "-2" as minus and 2).
//  - Identifiers: a letter or '_', then letters, digits and '_' (ASCII).
//  - Directives: '#' directly followed by an identifier ("#declare", "#if");
//    a '#' before anything else is an Other token ("# declare" is '#', a
//    blank and the identifier "declare").
//  - Brackets: '(', '[', '{' open, ')', ']', '}' close. '<' and '>' are Other
//    tokens: POV-Ray reads them as vector brackets or comparisons by context.
//  - Everything else is one Other token per byte (operators, ',', ';',
//    bytes beyond ASCII).
//
// Texts POV-Ray refuses still give tokens, marked unclosed: a "/*" comment or
// a string the text ends inside runs to the end of the text; a string in
// which a backslash stands before a line end ("Unterminated string literal"
// to POV-Ray) ends before that line end, so the line end and what follows are
// read as code again.
//
// The tokenizer reads the text once, front to back, and allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace suite {

enum class SceneTokenKind : std::uint8_t {
  Blank,
  LineEnd,
  LineComment,
  BlockComment,
  String,
  Number,
  Identifier,
  Directive,
  OpenBracket,
  CloseBracket,
  Other,
};

struct SceneToken {
  SceneTokenKind kind = SceneTokenKind::Other;
  std::size_t begin = 0;  // [begin, end) of the text; end > begin
  std::size_t end = 0;
  bool closed = true;  // false for a string or "/*" comment left open (see above)

  // Blanks, line ends and comments: what POV-Ray reads as white space.
  bool IsSpace() const {
    return kind == SceneTokenKind::Blank || kind == SceneTokenKind::LineEnd || kind == SceneTokenKind::LineComment ||
           kind == SceneTokenKind::BlockComment;
  }
  // Comments and strings: text inside which no keyword, bracket or
  // statement end counts.
  bool IsOpaque() const {
    return kind == SceneTokenKind::LineComment || kind == SceneTokenKind::BlockComment ||
           kind == SceneTokenKind::String;
  }
};

// The characters the tokens are made of.
inline bool IsSceneDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsSceneNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool IsSceneNameChar(char c) { return IsSceneNameStart(c) || IsSceneDigit(c); }
inline bool IsSceneLineEnd(char c) { return c == '\n' || c == '\r'; }
// A blank: space, tab, form feed or vertical tab.
inline bool IsSceneBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
// A blank or a line end.
inline bool IsSceneSpace(char c) { return IsSceneBlank(c) || IsSceneLineEnd(c); }

// Where the number that starts at `at` ends (one past its last character),
// by the rule above; `at` when no number starts there (no digit, and no '.'
// before a digit). `at` must be at most text.size().
std::size_t SceneNumberEnd(std::string_view text, std::size_t at);

// The tokens of a text, one at a time. The text must outlive the tokenizer.
class SceneTokenizer {
 public:
  // Tokens from `at` on (at most text.size()). `at` is read as the start of
  // a token: the caller starts at 0 or where an earlier token ended.
  explicit SceneTokenizer(std::string_view text, std::size_t at = 0) : text_(text), at_(at) {}

  // Sets `token` to the next token and returns true; returns false, with
  // `token` unchanged, at the end of the text.
  bool Next(SceneToken& token);

  // Where the next token begins: text.size() at the end.
  std::size_t Position() const { return at_; }
  std::string_view Text() const { return text_; }
  std::string_view TextOf(const SceneToken& token) const { return text_.substr(token.begin, token.end - token.begin); }

 private:
  std::string_view text_;
  std::size_t at_;
};

namespace scene_tokens_detail {
// One past the "/*" comment whose "/*" stands at `at`, nested pairs
// counted; `closed` set false when the text ends inside it.
std::size_t BlockCommentEnd(std::string_view text, std::size_t at, bool& closed);
// One past the string whose '"' stands at `at`; `closed` set false when the
// text ends inside it or a backslash stands before a line end (it then ends
// before that line end).
std::size_t StringEnd(std::string_view text, std::size_t at, bool& closed);
}  // namespace scene_tokens_detail

// Defined here so that the scanners' loops, a call a token, inline it.
inline bool SceneTokenizer::Next(SceneToken& token) {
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
        at = scene_tokens_detail::BlockCommentEnd(text, at, next.closed);
      } else {
        next.kind = SceneTokenKind::Other;
        ++at;
      }
      break;
    case '"':
      next.kind = SceneTokenKind::String;
      at = scene_tokens_detail::StringEnd(text, at, next.closed);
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
      } else if (const std::size_t number = IsSceneDigit(c) || c == '.' ? SceneNumberEnd(text, at) : at; number != at) {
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

// The first token at or after `at` that is no white space (SceneToken::
// IsSpace). When only white space follows, a token of kind Other whose begin
// and end are both text.size(). `at` is read as the start of a token.
SceneToken NextSceneCode(std::string_view text, std::size_t at);

}  // namespace suite
