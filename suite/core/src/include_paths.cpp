#include "suite/include_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace suite {

namespace {

namespace fs = std::filesystem;

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The end of a string literal whose opening '"' is at `open`: one past the
// closing '"', or the end of the text. A backslash takes the next byte
// with it, so "\"" does not close; the literal runs across line ends as
// POV-Ray reads it.
std::size_t StringEnd(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return text.size();
}

// The end of the comment starting at `at`, when one does: a line comment
// to its line end, a block comment past its "*/", nested as POV-Ray nests
// them. Nothing when no comment starts there.
std::optional<std::size_t> CommentEnd(std::string_view text, std::size_t at) {
  if (text.compare(at, 2, "//") == 0) {
    std::size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    return end;
  }
  if (text.compare(at, 2, "/*") != 0) return std::nullopt;
  int depth = 0;
  for (std::size_t i = at; i + 1 < text.size(); ++i) {
    if (text[i] == '/' && text[i + 1] == '*') {
      ++depth;
      ++i;
    } else if (text[i] == '*' && text[i + 1] == '/') {
      ++i;
      if (--depth == 0) return i + 1;
    }
  }
  return text.size();
}

// Past blanks, line ends and comments from `at`.
std::size_t SkipSpace(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      ++at;
    } else if (const std::optional<std::size_t> end = CommentEnd(text, at)) {
      at = *end;
    } else {
      break;
    }
  }
  return at;
}

// The quoted names of every #include directive: [begin, end) of the bytes
// between the quotes.
std::vector<std::pair<std::size_t, std::size_t>> IncludeNames(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> names;
  constexpr std::string_view kInclude = "include";
  // Every name follows the word: a text without it has none, and is not
  // walked (a scene of many declarations and no include).
  if (text.find(kInclude) == std::string_view::npos) return names;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '/' && c != '"' && c != '#') {
      ++i;  // what starts neither a comment, a string nor a directive, the most of a scene
    } else if (const std::optional<std::size_t> end = CommentEnd(text, i)) {
      i = *end;
    } else if (text[i] == '"') {
      i = StringEnd(text, i);
    } else if (text[i] == '#') {
      std::size_t word = i + 1;
      while (word < text.size() && (text[word] == ' ' || text[word] == '\t')) ++word;
      const std::size_t after = word + kInclude.size();
      if (text.compare(word, kInclude.size(), kInclude) != 0 ||
          (after < text.size() && IsIdentifierChar(text[after]))) {
        i = word;
        continue;
      }
      const std::size_t open = SkipSpace(text, after);
      if (open < text.size() && text[open] == '"') {
        const std::size_t close = StringEnd(text, open);
        if (close <= text.size() && close > open + 1 && text[close - 1] == '"') names.emplace_back(open + 1, close - 1);
        i = close;
      } else {
        i = open;
      }
    } else {
      ++i;
    }
  }
  return names;
}

fs::path FolderPath(const std::string& folder) { return folder.empty() ? fs::path(".") : fs::path(folder); }

}  // namespace

std::vector<TextEdit> IncludeEdits(std::string_view scene, const std::string& sceneFolder,
                                   const std::string& frameFolder) {
  std::error_code error;
  const fs::path from = fs::weakly_canonical(fs::absolute(FolderPath(frameFolder), error), error);
  if (error) return {};
  const fs::path to = fs::weakly_canonical(fs::absolute(FolderPath(sceneFolder), error), error);
  if (error || from == to) return {};
  const fs::path way = to.lexically_relative(from);
  if (way.empty()) return {};
  const std::string prefix = way == "." ? std::string() : way.generic_string() + "/";
  if (prefix.find_first_of("\"\\") != std::string::npos) return {};
  std::vector<TextEdit> edits;
  for (const auto& [begin, end] : IncludeNames(scene)) {
    const std::string name(scene.substr(begin, end - begin));
    if (name.front() == '/' || name.find('\\') != std::string::npos) continue;
    struct stat info {};
    if (::stat((FolderPath(sceneFolder) / name).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    edits.push_back({begin, end, prefix + name});
  }
  return edits;
}

std::string ApplyEdits(std::string_view text, const std::vector<TextEdit>& edits) {
  std::string out;
  out.reserve(text.size() + edits.size() * 16);
  std::size_t copied = 0;
  for (const TextEdit& edit : edits) {
    out.append(text.substr(copied, edit.begin - copied)).append(edit.text);
    copied = edit.end;
  }
  out.append(text.substr(copied));
  return out;
}

std::size_t EditedOffset(const std::vector<TextEdit>& edits, std::size_t offset) {
  std::size_t moved = offset;
  for (const TextEdit& edit : edits) {
    if (edit.end > offset) break;
    moved = moved + edit.text.size() - (edit.end - edit.begin);
  }
  return moved;
}

}  // namespace suite
