#pragma once

// The log reelrender keeps beside a scene whose frame failed: POV-Ray's
// messages, under a name of reelrender's own that no file of the user's loses.
//
// A log reelrender writes starts with the line kLogHeading followed by the
// scene's name (and for a clock animation's frame K, ", frame K"); that line is how a later run knows the file for its
// own. The log goes to NAME.log (Frame::logPath) when nothing is there or a log of reelrender's is; when a file of the
// user's holds that name (anything else: their own file, a symbolic link, a folder), it goes to NAME.reelrender.log
// (Frame::spareLogPath) on the same terms. A file is never written through a
// symbolic link, never replaced unless it is a regular file that starts with
// the heading, and a log that could not be written whole is removed again.

#include <string>

#include "reelrender/frame_plan.h"

namespace reelrender {

// The first line of every log, before the scene's name and a line end.
inline constexpr char kLogHeading[] = "reelrender: POV-Ray's messages for the last failed render of ";

struct LogWritten {
  bool written = false;
  // When written: the log's name as the user named the scene (Frame::shownLog
  // or Frame::shownSpareLog). Else: why not, for "(its log could not be
  // written ...)", naming the log.
  std::string shown;
};

// Writes the heading and `messages` as `frame`'s log, as described above.
// When neither name is free of the user's files, or a write fails, no file
// is left that was not there, and a log of reelrender's that was there is
// removed (it would be taken for this failure's).
LogWritten WriteFrameLog(const Frame& frame, const std::string& messages);

// Removes `frame`'s logs that reelrender wrote, under either name; leaves
// every other file. For a frame now rendered, or whose messages are lost.
void RemoveFrameLogs(const Frame& frame);

}  // namespace reelrender
