// The scene scanner: every #declare line it can handle becomes a variable.
// The declaration rule is here too, as the series writer decides with it.
#include <keyvane/scanner.h>

#include <algorithm>
#include <new>

#include "file_io.h"
#include "text.h"

namespace keyvane {

using text::IsBlank;

namespace {

// The keyword is the line's first word: the first non-blank character and
// everything up to the next blank. Answers the text after it.
std::string_view SkipFirstWord(std::string_view line) {
  line = text::SkipLeadingBlanks(line);
  if (line.empty()) return line;
  std::size_t at = 1;
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return line.substr(at);
}

bool HasEvenBraceCount(std::string_view line) {
  const auto braces = std::count_if(line.begin(), line.end(), [](char c) { return c == '{' || c == '}'; });
  return braces % 2 == 0;
}

// A line whose first "//" stands before its first "#declare" is commented out.
bool IsDeclarationCandidate(std::string_view line) {
  const std::string lower = text::ToLower(line);
  const std::size_t keyword = lower.find("#declare");
  if (keyword == std::string::npos) return false;
  const std::size_t comment = lower.find("//");
  return comment == std::string::npos || comment > keyword;
}

}  // namespace

std::optional<Declaration> ParseDeclarationLine(std::string_view line) {
  if (!IsDeclarationCandidate(line) || !HasEvenBraceCount(line)) return std::nullopt;
  const std::string_view afterKeyword = text::SkipLeadingBlanks(SkipFirstWord(line));
  const std::size_t equals = afterKeyword.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  Declaration declaration;
  declaration.name = text::TrimTrailingBlanks(afterKeyword.substr(0, equals));
  declaration.value = text::TrimTrailingBlanks(text::SkipLeadingBlanks(afterKeyword.substr(equals + 1)));
  return declaration;
}

bool ScanScene(AnimDocument& doc, const std::string& path, AnimWindow& window) {
  std::optional<std::string> scene;
  try {
    scene = files::ReadWholeFile(path);
  } catch (const std::bad_alloc&) {
    window.ShowMessage("Error allocating memory", "Memory Error", MessageIcon::Warning);
    window.CloseDocument();
    return true;
  }
  if (!scene) {
    window.ShowMessage("Error opening " + path + ".", "Error:", MessageIcon::Warning);
    return false;
  }
  for (const text::Line& line : text::SplitLines(*scene)) {
    std::optional<Declaration> declaration = ParseDeclarationLine(line.body);
    if (!declaration) continue;
    window.AppendVariableName(declaration->name);
    AnimVariable variable;
    variable.name = std::move(declaration->name);
    variable.value = std::move(declaration->value);
    doc.variables.push_back(std::move(variable));
  }
  if (doc.variables.empty()) {
    window.ShowMessage("No #declare statements found", "Error", MessageIcon::Warning);
    window.CloseDocument();
    return true;
  }
  doc.sceneText = text::NormalizeLineEnds(*scene);
  AddBaseKeyframes(doc);
  return true;
}

}  // namespace keyvane
