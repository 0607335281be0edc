#pragma once

#include <string>

namespace reelrender {

// reeljoin's stepping from one image of a series to the next, so reelrender
// can tell before joining whether reeljoin will walk exactly its frames.
//
// Replaces `name` (an image name without its extension, possibly with a
// folder in front) by the next name of its series: the last run of digits in
// the file-name part, after the last '/', goes up by one. The run keeps its
// width with leading zeros and widens only on a carry ("anim000009" ->
// "anim000010", "anim999999" -> "anim1000000", "shot1" -> "shot2"); digits
// in the folders and before the last run stay as they are. A file-name part
// without digits gets "000001" appended. Runs and names of any length work.
void next_series_name(std::string& name);

}  // namespace reelrender
