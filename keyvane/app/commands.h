#pragma once

// The main window's commands on the document, without a window: what Open,
// Save As and Add do once the user has named a file or typed a keyframe. The
// window and the console mode both run them, on an AnimWindow each.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <keyvane/declarations.h>
#include <keyvane/document.h>
#include <keyvane/window.h>

namespace keyvane::ui {

// Length limits of the Insert Keyframe dialog's edits.
inline constexpr std::size_t kFrameLimit = 20;
inline constexpr std::size_t kComponentLimit = 20;  // x, y, z
inline constexpr std::size_t kValueTextLimit = 80;  // String and Float texts

// The last three characters of `path` in lower case; the dot is not looked
// at, so "scene.POV" and "scenepov" both end in "pov".
std::string NameEnding(std::string_view path);

// The file name without its folder.
std::string FileTitle(std::string_view path);

// Open with the chosen name: records it as openedPath and openedTitle and
// loads a "kvd" name as a project, a "pov" name as a scene. Any other name
// loads nothing. On failure the window has been told "Error Reading File"
// (after the loader's own message, if any) and false is returned.
bool OpenDocument(AnimDocument& document, const std::string& path, AnimWindow& window);

// Open of a "pov" name for a listing alone: the scene read as OpenDocument
// reads it, with the same messages and result, and each declaration handed
// to `each` (VisitSceneDeclarations) instead of becoming a variable.
bool VisitSceneFile(const std::string& path, AnimWindow& window,
                    const std::function<void(const DeclarationSpan&)>& each);

// Save As's first step: false, with the "Frames" message, while frameCount is 0.
bool FramesAreSet(const AnimDocument& document, AnimWindow& window);

// Save As with the chosen name: a "kvd" name writes the project file, a "pov"
// name the scene series; any other name writes nothing and says so. True when
// the writer reported success.
bool SaveByName(AnimDocument& document, const std::string& path, AnimWindow& window);

enum class AddOutcome {
  Added,          // at `position` of the current variable's keyframes
  AlreadyThere,   // the frame text is a keyframe already; the value was dropped
  NoPredecessor,  // no smaller keyframe to follow; the window was told
  NoVariable,     // no current variable, or one without keyframes
};

struct AddResult {
  AddOutcome outcome = AddOutcome::NoVariable;
  std::size_t position = 0;
};

// Add, after the dialog was accepted: places the keyframe into the current
// variable. Changes nothing unless the outcome is Added.
AddResult AddKeyframe(AnimDocument& document, const std::string& frame, const std::string& value, AnimWindow& window);

// After a series written to `seriesPath` from a document whose animation
// base sets a rate: the commands that make its movie at that rate, "To make
// the movie at 29.97 frames a second: reelrender --movie OUT --fps 29.97
// OUT[0-9]*.pov, or once the frames are rendered, reeljoin --fps 29.97
// OUT000001 OUT" (OUT the series path without ".pov"). Empty without a rate.
std::string MovieCommands(const AnimDocument& document, const std::string& seriesPath);

// Why a change, move or deletion of the keyframe at `frame` was refused, as
// a clause: "frame 40 is not a keyframe", "frame 1 cannot be moved" (or
// "deleted" when `deleting`), "frame 63 is a keyframe already" (`newFrame`
// taken), "frame 0 comes before the first keyframe" (`newFrame` too early).
std::string KeyEditRefusalText(KeyEditRefusal refusal, std::string_view frame, std::string_view newFrame,
                               bool deleting);

// The question Add asks at a frame that is a keyframe already, naming the
// value as the fields show it: "Frame 63 is a keyframe already, with 700.
// Replace its value?".
std::string ReplaceQuestion(const std::string& frame, const std::string& value);

// The position of the first variable named exactly `name`.
std::optional<std::size_t> FindVariableIndex(AnimDocument& document, std::string_view name);

}  // namespace keyvane::ui
