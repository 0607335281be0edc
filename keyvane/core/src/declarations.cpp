// The declaration rule shared by the scene scanner and the series writer.
#include <keyvane/declarations.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

#include <suite/scene_tokens.h>

#include "declarations_internal.h"
#include "text.h"

namespace keyvane {

namespace {

using text::IsBlank;

constexpr std::string_view kKeyword = "#declare";

std::size_t SkipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
  return at;
}

// The eight bytes at `at` as one little-endian word (the byte at `at`
// lowest), whatever the machine's byte order.
// REQUIRES: at + 8 <= text.size().
std::uint64_t Word8(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The same of a constant text.
constexpr std::uint64_t ConstantWord8(std::string_view text) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
  return word;
}

// "#declare" in any case.
bool IsDeclareWord(std::string_view word) {
  if (word.size() != kKeyword.size()) return false;
  // Setting bit 5 of the letters' bytes lowers 'A'..'Z' and leaves 'a'..'z';
  // of every other byte it makes one of the keyword's lower-case letters
  // only from that letter's upper case (each has bit 5 set), so the keyword
  // in any case, and nothing else, becomes "#declare". The '#' is compared
  // as it is.
  constexpr std::uint64_t kLetterBits = 0x2020202020202000;
  constexpr std::uint64_t kDeclare = ConstantWord8(kKeyword);
  return (Word8(word, 0) | kLetterBits) == kDeclare;
}

// "#declare NAME =" at `at`, the keyword in any case and followed by a blank.
struct Head {
  std::string_view name;
  std::size_t valueBegin = 0;  // after the '=' and the blanks that follow it
};

std::optional<Head> ParseHead(std::string_view line, std::size_t at) {
  if (line.size() - at <= kKeyword.size() || !IsDeclareWord(line.substr(at, kKeyword.size()))) return std::nullopt;
  std::size_t next = at + kKeyword.size();
  if (!IsBlank(line[next])) return std::nullopt;
  next = SkipBlanks(line, next);
  if (next >= line.size() || !suite::IsSceneNameStart(line[next])) return std::nullopt;
  const std::size_t nameBegin = next;
  while (next < line.size() && suite::IsSceneNameChar(line[next])) ++next;
  std::size_t nameEnd = next;
  // An array element, "A[1]" or "Grid[I][J]": the subscripts belong to the name.
  for (next = SkipBlanks(line, next); next < line.size() && line[next] == '['; next = SkipBlanks(line, nameEnd)) {
    int depth = 0;
    for (; next < line.size(); ++next) {
      if (line[next] == '[') ++depth;
      if (line[next] == ']' && --depth == 0) break;
    }
    if (next >= line.size()) return std::nullopt;
    nameEnd = ++next;
  }
  const std::string_view name = line.substr(nameBegin, nameEnd - nameBegin);
  if (next >= line.size() || line[next] != '=') return std::nullopt;
  return Head{name, SkipBlanks(line, next + 1)};
}

// Where the line that holds `at` ends: its first '\n' or '\r' at or after
// `at`, or the text's size.
std::size_t BodyEnd(std::string_view text, std::size_t at) {
  // Eight bytes at a time while none is a line end (the bytes equal to
  // '\n' or '\r' are the zero bytes of the word xor each, which the usual
  // has-a-zero-byte test finds), then byte by byte; find_first_of would
  // look the set up again for every byte.
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto hasZeroByte = [](std::uint64_t word) { return ((word - kOnes) & ~word & kHighs) != 0; };
  for (; at + 8 <= text.size(); at += 8) {
    const std::uint64_t word = Word8(text, at);
    if (hasZeroByte(word ^ (kOnes * '\n')) || hasZeroByte(word ^ (kOnes * '\r'))) break;
  }
  while (at < text.size() && !suite::IsSceneLineEnd(text[at])) ++at;
  return at;
}

// The length of the line end at `at` (BodyEnd's result): 2 for "\r\n", 1
// for "\n" or a lone "\r", 0 at the end of the text.
std::size_t LineEndLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The bytes that end FindValueEnd's fast stretch: any other byte belongs to
// a blank, a name, a number or a single-byte token.
bool IsValueStopByte(char c) {
  switch (c) {
    case '\n':
    case '\r':
    case '(':
    case '[':
    case '{':
    case ')':
    case ']':
    case '}':
    case '/':
    case '"':
    case '#':
    case ';':
      return true;
    default:
      return false;
  }
}

// How a value that starts at some offset ends.
enum class Stop { Semicolon, NextDeclaration, LineEnd };
struct ValueEnd {
  Stop stop = Stop::LineEnd;
  std::size_t at = 0;                         // one past the ';', the next "#declare", or the line's body end
  bool read = true;                           // false: the value cannot be read across lines (see FindValueEnd)
  std::size_t code = std::string_view::npos;  // where its first token that is no white space begins
};

// The value's statement end: the first ';' outside brackets of any kind,
// strings and comments; else a following "#declare NAME =" outside them;
// else the end of the line its brackets, strings and comments are closed on.
// With `acrossLines` false `text` is one line, and a value still open at its
// end ends there. With it true a value runs on over the line ends inside its
// brackets, strings and comments, and over those before its first token
// that is no white space ("#declare T =" with the block on the next line);
// it cannot be read so (read false) when the text ends before they close or
// before that token, when a string or comment is left open, or when one of
// the lines it runs over starts with "#declare", a declaration of its own in
// the line-by-line reading.
ValueEnd FindValueEnd(std::string_view text, std::size_t at, bool acrossLines) {
  constexpr ValueEnd kUnread{Stop::LineEnd, 0, false};
  int depth = 0;
  bool lineStart = false;
  std::size_t lineEnd = 0;  // the body end of a line at or before the token's
  std::size_t code = std::string_view::npos;
  // Up to the first byte that could start a line end, bracket, comment,
  // string, directive or ';', the tokens change nothing but `code` (blanks,
  // names, numbers and other single bytes, all closed), so they are passed
  // byte by byte; that byte begins a token, and the tokens go on from it.
  for (; at < text.size() && !IsValueStopByte(text[at]); ++at) {
    if (code == std::string_view::npos && !suite::IsSceneBlank(text[at])) code = at;
  }
  suite::SceneTokenizer tokens(text, at);
  for (suite::SceneToken token; tokens.Next(token);) {
    if (acrossLines && !token.closed) return kUnread;
    if (code == std::string_view::npos && !token.IsSpace()) code = token.begin;
    switch (token.kind) {
      case suite::SceneTokenKind::LineEnd:
        if (depth <= 0 && (!acrossLines || code != std::string_view::npos))
          return {Stop::LineEnd, token.begin, true, code};
        lineStart = true;
        continue;
      case suite::SceneTokenKind::Blank:
        continue;
      case suite::SceneTokenKind::OpenBracket:
        ++depth;
        break;
      case suite::SceneTokenKind::CloseBracket:
        --depth;
        break;
      case suite::SceneTokenKind::Other:
        if (depth <= 0 && text[token.begin] == ';') return {Stop::Semicolon, token.end, true, code};
        break;
      case suite::SceneTokenKind::Directive:
        if (lineStart && IsDeclareWord(tokens.TextOf(token))) return kUnread;
        if (depth <= 0) {
          if (lineEnd < token.begin) lineEnd = BodyEnd(text, token.begin);
          if (ParseHead(text.substr(0, lineEnd), token.begin)) return {Stop::NextDeclaration, token.begin, true, code};
        }
        break;
      default:
        break;
    }
    lineStart = false;
  }
  if (acrossLines && (depth > 0 || code == std::string_view::npos)) return kUnread;
  return {Stop::LineEnd, text.size(), true, code};
}

// Past blanks and whole "/* */" comments of `line` from `at`.
std::size_t SkipBlanksAndComments(std::string_view line, std::size_t at) {
  suite::SceneTokenizer tokens(line, at);
  for (suite::SceneToken token; tokens.Next(token); at = token.end) {
    const bool wholeComment = token.kind == suite::SceneTokenKind::BlockComment && token.closed;
    if (token.kind != suite::SceneTokenKind::Blank && !wholeComment) break;
  }
  return at;
}

bool HasEvenBraceCount(std::string_view text) {
  return std::count_if(text.begin(), text.end(), [](char c) { return c == '{' || c == '}'; }) % 2 == 0;
}

// Blanks and comments alone, up to the end of the line or into a "/*"
// comment that goes on past it.
bool IsOnlyComment(std::string_view rest) {
  suite::SceneTokenizer tokens(rest);
  for (suite::SceneToken token; tokens.Next(token);) {
    if (!token.IsSpace()) return false;
  }
  return true;
}

// Where the declaration finder goes on after a line's declarations.
struct Resume {
  std::size_t at = 0;
  bool lineStart = false;  // `at` starts a line
};

// Passes the declarations that start with the "#declare" at `at` on the
// line that begins at `lineBegin` to `out`.
Resume AppendDeclarations(std::string_view scene, std::size_t lineBegin, std::size_t at,
                          const std::function<void(const DeclarationSpan&)>& out) {
  std::size_t lineEnd = BodyEnd(scene, lineBegin);  // the body end of the line `at` is on
  // After a value that cannot be read across lines, the rest of its line is
  // read as a line on its own and the finder goes on with the next line.
  bool lineByLine = false;
  const auto stop = [&](std::size_t where) {
    if (lineByLine) return Resume{lineEnd + LineEndLength(scene, lineEnd), true};
    return Resume{where, false};
  };
  for (bool first = true;; first = false) {
    const std::string_view line = scene.substr(0, lineEnd);
    const std::optional<Head> head = ParseHead(line, at);
    if (!head) return stop(at);
    ValueEnd end;
    if (!lineByLine) end = FindValueEnd(scene, head->valueBegin, true);
    if (lineByLine || !end.read) {
      lineByLine = true;
      end = FindValueEnd(line, head->valueBegin, false);
    }
    const bool acrossLines = end.at > lineEnd;
    // A value that starts on a later line starts with its first token there.
    const std::size_t valueBegin =
        end.code != std::string_view::npos && end.code > lineEnd ? end.code : head->valueBegin;
    DeclarationSpan span;
    span.name = head->name;
    span.begin = at;
    std::string_view value = scene.substr(valueBegin, end.at - valueBegin);
    if (end.stop != Stop::Semicolon) {
      value = text::TrimTrailingBlanks(value);
      if (!acrossLines && !HasEvenBraceCount(value)) return stop(at);
    }
    if (acrossLines) lineEnd = BodyEnd(scene, end.at);
    const bool lastOnLine = end.stop == Stop::LineEnd ||
                            (end.stop == Stop::Semicolon && IsOnlyComment(scene.substr(end.at, lineEnd - end.at)));
    if (first && lastOnLine) {
      span.value = text::TrimTrailingBlanks(scene.substr(valueBegin, lineEnd - valueBegin));
      span.begin = lineBegin;
      span.end = lineEnd + LineEndLength(scene, lineEnd);
      span.wholeLine = true;
      out(span);
      return stop(end.at);
    }
    span.value = value;
    span.end = valueBegin + value.size();
    out(span);
    if (end.stop == Stop::LineEnd) return stop(end.at);
    at = SkipBlanksAndComments(scene.substr(0, lineEnd), end.at);
  }
}

}  // namespace

void VisitDeclarations(std::string_view scene, const std::function<void(const DeclarationSpan&)>& each) {
  bool lineStart = true;  // only blanks since the start of the line
  std::size_t lineBegin = 0;
  suite::SceneTokenizer tokens(scene);
  for (suite::SceneToken token; tokens.Next(token);) {
    if (token.kind == suite::SceneTokenKind::LineEnd) {
      lineStart = true;
      lineBegin = token.end;
    } else if (lineStart && token.kind == suite::SceneTokenKind::Directive && IsDeclareWord(tokens.TextOf(token))) {
      const Resume resume = AppendDeclarations(scene, lineBegin, token.begin, each);
      tokens = suite::SceneTokenizer(scene, resume.at);
      lineStart = resume.lineStart;
      if (lineStart) lineBegin = resume.at;
    } else if (token.kind != suite::SceneTokenKind::Blank) {
      lineStart = false;
    }
  }
}

std::size_t DeclarationBound(std::string_view scene) {
  std::size_t count = 0;
  for (std::size_t at = scene.find('#'); at != std::string_view::npos; at = scene.find('#', at + 1)) {
    if (IsDeclareWord(scene.substr(at, kKeyword.size()))) ++count;
  }
  return count;
}

std::vector<DeclarationSpan> FindDeclarations(std::string_view scene) {
  std::vector<DeclarationSpan> found;
  VisitDeclarations(scene, [&found](const DeclarationSpan& span) { found.push_back(span); });
  return found;
}

std::vector<DeclarationSpan> FindLineDeclarations(std::string_view line) {
  return FindDeclarations(line.substr(0, BodyEnd(line, 0)));
}

std::optional<Declaration> ParseDeclarationLine(std::string_view line) {
  const std::vector<DeclarationSpan> found = FindLineDeclarations(line);
  if (found.empty()) return std::nullopt;
  return Declaration{std::string(found.front().name), std::string(found.front().value)};
}

}  // namespace keyvane
