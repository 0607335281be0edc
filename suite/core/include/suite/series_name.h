// Names of a numbered series: the images POV-Ray renders and the scenes the
// animators write, stepped from one to the next as the movie joiner walks them.
#pragma once

#include <string>

namespace suite {

// Replaces `name` (an image name without its extension, possibly with a
// folder in front) by the next name of its series: the last run of digits in
// the file-name part, after the last '/', goes up by one. The run keeps its
// width with leading zeros and widens only on a carry ("anim000009" ->
// "anim000010", "anim999999" -> "anim1000000", "shot1" -> "shot2"); digits
// in the folders and before the last run stay as they are. A file-name part
// without digits gets "000001" appended. Runs and names of any length work.
void NextSeriesName(std::string& name);

}  // namespace suite
