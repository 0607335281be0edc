// Reading a scene: the scan that turns its declarations (the rule of
// declarations.h) into the document's variables.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <keyvane/declarations.h>
#include <keyvane/document.h>
#include <keyvane/window.h>

namespace keyvane {

// Reads the scene at `path` and appends one variable, with its base keyframe
// (frame "1", its value), for every declaration FindDeclarations finds in it,
// in scene order; each name is also appended to the window's list. The scene
// text is kept in doc.sceneText with every line end ("\r\n", or a lone
// "\r") as "\n".
// Returns false, with "Error opening PATH." shown and `doc` unchanged, when
// the file cannot be opened or read, or is no regular file (a FIFO, socket
// or folder, refused without waiting).
// Returns true in every other case, also after these two, which show their
// message and call window.CloseDocument(): the scene declares nothing ("No
// #declare statements found"), or there is no room for its text ("Error
// allocating memory").
// The caller sets doc.openedPath and doc.openedTitle.
bool ScanScene(AnimDocument& doc, const std::string& path, AnimWindow& window);

// Reads the scene at `path` as ScanScene does and calls `each` with every
// declaration it would make a variable of, in scene order, keeping neither
// the text nor any variable: for a listing that reads nothing else. The
// spans view a text that lives only during the call. Returns and shows
// messages as ScanScene does (also "No #declare statements found" after a
// text that declares nothing, with window.CloseDocument()); appends no
// names to the window.
bool VisitSceneDeclarations(const std::string& path, AnimWindow& window,
                            const std::function<void(const DeclarationSpan&)>& each);

}  // namespace keyvane
