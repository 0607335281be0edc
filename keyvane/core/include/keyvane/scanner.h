// Reading a scene: which lines are declarations, and the scan that turns
// them into the document's variables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <keyvane/document.h>
#include <keyvane/window.h>

namespace keyvane {

// One scene line split as a declaration. The scanner and the series writer
// both decide with ParseDeclarationLine, so a line the scanner took is the
// line the writer replaces.
struct Declaration {
  std::string name;   // case kept, blanks trimmed
  std::string value;  // after '=' and leading blanks, trailing blanks trimmed
};

// Returns the declaration `line` (without its line end) holds, or none.
// A line is a declaration when, compared without case, it holds "#declare"
// with no "//" before it, its braces '{' and '}' together are an even count,
// and an '=' follows the line's first word. Blanks are spaces and tabs.
std::optional<Declaration> ParseDeclarationLine(std::string_view line);

// Reads the scene at `path` and appends one variable, with its base keyframe
// (frame "1", its value), for every declaration line, in scene order; each
// name is also appended to the window's list. The scene text is kept in
// doc.sceneText with CRLF line ends reduced to LF.
// Returns false, with "Error opening PATH." shown and `doc` unchanged, when
// the file cannot be opened or read.
// Returns true in every other case, also after these two, which show their
// message and call window.CloseDocument(): the scene declares nothing ("No
// #declare statements found"), or there is no room for its text ("Error
// allocating memory").
// The caller sets doc.openedPath and doc.openedTitle.
bool ScanScene(AnimDocument& doc, const std::string& path, AnimWindow& window);

}  // namespace keyvane
