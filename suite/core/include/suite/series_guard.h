// The checks around a series the animators write: no frame may be the open
// scene under another name, and frames left after the last one by an
// earlier, longer series are pointed out, since a join from the first frame
// would take them too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace suite {

// Returns the first frame number of [first, end) whose name, nameOf(frame),
// exists already and is the file at `scenePath` by identity (device and
// inode): the same name spelled another way, a symbolic link to it or a hard
// link of it. Names that do not exist yet cannot be the scene, so this is
// known before any frame is created. None when no frame is the scene, or
// when the scene itself cannot be looked at.
std::optional<std::int64_t> FrameThatIsScene(const std::string& scenePath, std::int64_t first, std::int64_t end,
                                             const std::function<std::string(std::int64_t)>& nameOf);

// Whether anything (a file, a folder, a dangling link) stands at
// `nextName`, the name of the frame after a series' last.
bool EarlierSeriesFollows(const std::string& nextName);

// The note then shown: "Frames of an earlier series follow LAST; reeljoin
// --frames COUNT joins only this one." with the last frame's name as the
// message names it and the series' frame count; with a `rate` (frames a
// second as the joiner takes it) "--fps RATE " comes before "--frames".
std::string EarlierSeriesNote(const std::string& lastName, std::int64_t count, const std::string& rate = {});

}  // namespace suite
