// A scene's own include files, found from a frame written in another
// folder. POV-Ray looks for a relative #include name in the folder it runs
// in (and then on its library path), and a scene is rendered in its own
// folder, as reelrender and a user at the shell render it. A frame written
// into another folder and rendered there names each such file relative to
// its own folder instead: `#include "mycolors.inc"` of a scene in `shots/`
// becomes `#include "../mycolors.inc"` in a frame in `shots/frames/`. A
// frame written beside its scene is left byte for byte as it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

// One change of a text: the bytes [begin, end) become `text`.
struct TextEdit {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;
};

// The edits that make the #include names of `scene` (a scene's text, read
// in `sceneFolder`) reach the same files from `frameFolder`, in text order.
// An edit is made for each `#include "NAME"` outside comments and strings
// whose NAME is relative and names a file in `sceneFolder` (one POV-Ray
// finds only on its library path, such as "colors.inc", is left alone);
// NAME becomes the way from frameFolder to it, with '/'. None when the two
// folders are one folder (links and spelling aside), for a name holding a
// backslash, and where the way would need one or a double quote. Folders
// are as the programs take them: empty for the working folder, a trailing
// '/' or not; `frameFolder` should exist.
std::vector<TextEdit> IncludeEdits(std::string_view scene, const std::string& sceneFolder,
                                   const std::string& frameFolder);

// Returns `text` with `edits` (in text order, not overlapping) made.
std::string ApplyEdits(std::string_view text, const std::vector<TextEdit>& edits);

// Where the byte at `offset` of the text before `edits` stands after them;
// `offset` must not lie inside an edit.
std::size_t EditedOffset(const std::vector<TextEdit>& edits, std::size_t offset);

}  // namespace suite
