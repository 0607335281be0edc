// The project file (.kvd): the variables, their keyframes, and the whole
// scene text, kept between sessions.
#pragma once

#include <string>

#include <keyvane/document.h>
#include <keyvane/window.h>

namespace keyvane {

// Saves `doc` to `path`, with a timing record when doc.framesPerSecond or
// doc.seconds is not 0, through a temporary file in the same folder that is
// renamed over `path` once every byte has reached the disk (the folder is
// synced after the rename). A link at `path` stays a link: the file its
// chain of links leads to is replaced, or created for a link to a missing
// file. A character device is written directly. The new file keeps the old
// file's permission bits, or 0666 less the umask when it is new. SIGINT,
// SIGTERM and SIGHUP during the save remove the temporary file before they
// end the process.
// Returns true when the file was replaced.
// On failure `path` is as it was, the temporary file is removed, and the
// window shows, titled "I/O Error": "Error Creating File" for a target the
// user may not write (read-only, another user's), one that is no file (a
// folder, FIFO, socket, a link loop) or a temporary file that cannot be made;
// "Error Writing File" when not every byte reached the disk.
bool WriteProjectFile(const AnimDocument& doc, const std::string& path, AnimWindow& window);

// Reads the project at `path` into a fresh document; on success appends its
// variables to doc.variables, replaces doc.sceneText when the file holds a
// scene text, sets the animation base (and, for a length that is not 0, the
// frame count, TotalFrames) when it holds a timing record, and calls
// window.ShowLoadedDocument(). A damaged record that a
// load can pass over is dropped; each kind of damage is reported once per
// load (titled "File Read Error"), later ones counted and reported at the
// end of the load as "N more damaged records were dropped.".
// Returns true when the load succeeded.
// On failure `doc` is unchanged and the window shows why: "Error Opening
// File" (titled "File Error") for a file that cannot be opened or is no
// regular file, or the read error that ended the load.
bool ReadProjectFile(AnimDocument& doc, const std::string& path, AnimWindow& window);

}  // namespace keyvane
