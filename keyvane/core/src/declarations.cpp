// The declaration rule shared by the scene scanner and the series writer.
#include <keyvane/declarations.h>

#include <algorithm>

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

// "#declare NAME =" at `at`, the keyword in any case and followed by a blank.
struct Head {
  std::string_view name;
  std::size_t valueBegin = 0;  // after the '=' and the blanks that follow it
};

std::optional<Head> ParseHead(std::string_view line, std::size_t at) {
  if (line.size() - at <= kKeyword.size()) return std::nullopt;
  for (std::size_t i = 0; i < kKeyword.size(); ++i) {
    char c = line[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kKeyword[i]) return std::nullopt;
  }
  std::size_t next = at + kKeyword.size();
  if (!IsBlank(line[next])) return std::nullopt;
  next = SkipBlanks(line, next);
  if (next >= line.size() || !text::IsNameStart(line[next])) return std::nullopt;
  const std::size_t nameBegin = next;
  while (next < line.size() && text::IsNameChar(line[next])) ++next;
  std::size_t nameEnd = next;
  // An array element, "A[1]" or "Grid[I][J]": the subscripts belong to the name.
  for (next = SkipBlanks(line, next); next < line.size() && line[next] == '[';
       next = SkipBlanks(line, nameEnd)) {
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

// How a value that starts at some offset ends.
enum class Stop { Semicolon, NextDeclaration, LineEnd };
struct ValueEnd {
  Stop stop = Stop::LineEnd;
  std::size_t at = 0;  // one past the ';', the next "#declare", or the line's size
};

// The value's statement end: the first ';' outside brackets of any kind,
// string literals and comments; else a following "#declare NAME =" outside
// them; else the end of the line ("//" and an unclosed "/*" run to it).
ValueEnd FindValueEnd(std::string_view line, std::size_t at) {
  int depth = 0;
  for (std::size_t i = at; i < line.size(); ++i) {
    switch (line[i]) {
      case '"':
        // A string literal, escapes and all; an unclosed one runs to the end.
        i = text::StringEnd(line, i) - 1;
        break;
      case '(':
      case '[':
      case '{': ++depth; break;
      case ')':
      case ']':
      case '}': --depth; break;
      case '/':
        // A comment; "//" and an unclosed "/*" run to the end.
        if (const std::size_t end = text::CommentEnd(line, i); end != i) i = end - 1;
        break;
      case ';':
        if (depth <= 0) return {Stop::Semicolon, i + 1};
        break;
      case '#':
        if (depth <= 0 && ParseHead(line, i)) return {Stop::NextDeclaration, i};
        break;
      default: break;
    }
  }
  return {Stop::LineEnd, line.size()};
}

// Past blanks and whole "/* */" comments from `at`.
std::size_t SkipBlanksAndComments(std::string_view line, std::size_t at) {
  for (at = SkipBlanks(line, at); line.substr(at).starts_with("/*"); at = SkipBlanks(line, at)) {
    const std::size_t close = line.find("*/", at + 2);
    if (close == std::string_view::npos) return at;
    at = close + 2;
  }
  return at;
}

bool HasEvenBraceCount(std::string_view text) {
  return std::count_if(text.begin(), text.end(), [](char c) { return c == '{' || c == '}'; }) % 2 == 0;
}

// Blanks and comments alone, up to the end of the line or into a "/*"
// comment that goes on past it.
bool IsOnlyComment(std::string_view rest) {
  for (rest = text::SkipLeadingBlanks(rest); rest.starts_with("/*"); rest = text::SkipLeadingBlanks(rest)) {
    const std::size_t close = rest.find("*/", 2);
    if (close == std::string_view::npos) return true;
    rest.remove_prefix(close + 2);
  }
  return rest.empty() || rest.starts_with("//");
}

// Appends the declarations of `line` to `out`, offsets moved by `offset`.
// Answers whether the last one appended is a whole-line declaration.
bool AppendLineDeclarations(std::string_view line, std::size_t offset, std::vector<DeclarationSpan>& out) {
  std::size_t at = SkipBlanks(line, 0);
  for (bool first = true;; first = false) {
    const std::optional<Head> head = ParseHead(line, at);
    if (!head) return false;
    const ValueEnd end = FindValueEnd(line, head->valueBegin);
    DeclarationSpan span;
    span.name = head->name;
    span.begin = offset + at;
    std::string_view value = line.substr(head->valueBegin, end.at - head->valueBegin);
    if (end.stop != Stop::Semicolon) {
      value = text::TrimTrailingBlanks(value);
      if (!HasEvenBraceCount(value)) return false;
    }
    const bool lastOnLine = end.stop == Stop::LineEnd || (end.stop == Stop::Semicolon && IsOnlyComment(line.substr(end.at)));
    if (first && lastOnLine) {
      span.value = text::TrimTrailingBlanks(line.substr(head->valueBegin));
      span.begin = offset;
      span.end = offset + line.size();
      span.wholeLine = true;
      out.push_back(span);
      return true;
    }
    span.value = value;
    span.end = offset + head->valueBegin + value.size();
    out.push_back(span);
    if (end.stop == Stop::LineEnd) return false;
    at = SkipBlanksAndComments(line, end.at);
  }
}

}  // namespace

std::vector<DeclarationSpan> FindDeclarations(std::string_view scene) {
  std::vector<DeclarationSpan> found;
  for (std::size_t start = 0; start < scene.size();) {
    const text::Line line = text::LineAt(scene, start);
    if (AppendLineDeclarations(line.body, start, found)) found.back().end += line.end.size();
    start += line.body.size() + line.end.size();
  }
  return found;
}

std::vector<DeclarationSpan> FindLineDeclarations(std::string_view line) {
  line = line.substr(0, std::min(line.find_first_of("\r\n"), line.size()));
  std::vector<DeclarationSpan> found;
  AppendLineDeclarations(line, 0, found);
  return found;
}

std::optional<Declaration> ParseDeclarationLine(std::string_view line) {
  const std::vector<DeclarationSpan> found = FindLineDeclarations(line);
  if (found.empty()) return std::nullopt;
  return Declaration{std::string(found.front().name), std::string(found.front().value)};
}

}  // namespace keyvane
