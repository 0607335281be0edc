// Writing a series: one complete scene per frame, numbered from 1, each with
// every variable's declaration carrying its value for that frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <keyvane/document.h>
#include <keyvane/window.h>

namespace keyvane {

// Returns the output name of `frame`: the series path up to its last '.'
// (all of it when it has none), the frame number in at least six digits
// (zero-padded), and ".pov".
std::string SeriesFrameName(std::string_view seriesPath, std::uint64_t frame);

// Writes frames 1 to doc.frameCount named by SeriesFrameName(seriesPath, t),
// each a copy of the scene with, for every variable in list order, the next
// declaration of its name (FindDeclarations) replaced by "#declare NAME =
// VALUE": a whole-line declaration's line, line end included, by that and
// " \n"; any other declaration's span alone, the rest of its line copied byte
// for byte. A variable whose name does not come again after the previous
// variable's declaration is not written, nor is any variable after it. The
// scene is the opened file read again, or for a document opened from a
// project (doc.openedFromProject) the kept scene text, which is also written
// to "temp.pov" beside the project. The window's progress steps once per
// frame. Variables' values are left at the last frame's.
// When the file that would follow the last frame exists already (left from
// an earlier, longer series), an information box titled "Series" says so
// after the last frame: "Frames of an earlier series follow LAST; reeljoin
// --frames N joins only this one." (with "--fps RATE " before "--frames"
// when the animation base sets a rate, so that the join keeps it).
// Returns true when every frame was written whole.
// On failure a warning names the file, nothing after the failing frame is
// written, and the frames before it stay; a frame that was not written whole
// is removed. A frame name taken by a FIFO, socket or folder is refused as
// one that cannot be created, without waiting. For a document opened from a
// scene, a series one of whose existing frame names is the opened scene
// (the same device and inode: another spelling, a symbolic or a hard link)
// is refused before any frame is written: "The series would overwrite the
// scene PATH.".
bool WriteSceneSeries(AnimDocument& doc, const std::string& seriesPath, AnimWindow& window);

}  // namespace keyvane
