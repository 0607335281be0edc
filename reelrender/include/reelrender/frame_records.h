#pragma once

// What the tries of each frame leave in the records folder when GNU
// parallel's jobs render several frames each (parallel_command.h,
// FramesScript): parallel's job log and output tell only how a job of
// several frames ended, these tell it of each frame.
//
// For frame N (its number in the run, 1 for the first frame to render):
// "frame-N.out" holds the messages of its latest try (made when the try
// starts), "frame-N.ok" is made once its image is in place (a try of the
// job again skips the frame), and "frame-ends", which starts with a heading
// line, gains a line "N STATUS" as each try ends. A try stopped from outside
// (Ctrl-C) leaves its .out and no line.

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace reelrender {

inline constexpr char kFrameEnds[] = "frame-ends";
inline constexpr char kFrameEndsHeading[] = "frame status\n";

// "FOLDER/frame-N.out".
std::string FrameMessagesPath(const std::string& folder, std::size_t frame);

struct FrameTries {
  bool rendered = false;          // its .ok is there
  std::optional<int> lastStatus;  // the status of the last try that ended
};

// The frames 1 ... count that a try started, by number, from `folder`;
// frames no try started are absent.
std::map<std::size_t, FrameTries> ReadFrameRecords(const std::string& folder, std::size_t count);

}  // namespace reelrender
