// The project file (.kvd): the variables, their keyframes, and the whole
// scene text, kept between sessions.
#pragma once

#include <string>

#include <keyvane/document.h>
#include <keyvane/window.h>

namespace keyvane {

// Saves `doc` to `path` through a temporary file in the same folder that is
// renamed over `path` once every byte has reached the disk. A link at `path`
// stays a link: the file it leads to is replaced. The new file keeps the old
// file's permission bits, or 0666 less the umask when it is new.
// Returns true when the file was replaced.
// On failure `path` is as it was, the temporary file is removed, and the
// window shows "Error Creating File" (the file may not be written, or the
// temporary file cannot be made) or "Error Writing File" (titled "I/O Error").
bool WriteProjectFile(const AnimDocument& doc, const std::string& path, AnimWindow& window);

// Reads the project at `path` into a fresh document; on success appends its
// variables to doc.variables, replaces doc.sceneText when the file holds a
// scene text, and calls window.ShowLoadedDocument(). A damaged record that a
// load can pass over is reported (titled "File Read Error") and dropped.
// Returns true when the load succeeded.
// On failure `doc` is unchanged and the window shows why: "Error Opening
// File" (titled "File Error"), or the read error that ended the load.
bool ReadProjectFile(AnimDocument& doc, const std::string& path, AnimWindow& window);

}  // namespace keyvane
