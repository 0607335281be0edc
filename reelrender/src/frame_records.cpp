/*
 * Rebuilds, from the files in a run's folder, which frames were tried and how each last ended.
 * Frames are numbered from 1, and those without a trace are left out of the answer.
 */
#include "reelrender/frame_records.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace reelrender {

namespace {

bool Exists(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

}  // namespace

std::string FrameMessagesPath(const std::string& folder, std::size_t frame) {
  return folder + "/frame-" + std::to_string(frame) + ".out";
}

std::map<std::size_t, FrameTries> ReadFrameRecords(const std::string& folder, std::size_t count) {
  std::map<std::size_t, std::optional<int>> lastStatus;
  std::ifstream in(folder + "/" + kFrameEnds);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::size_t frame = 0;
    int status = 0;
    // A later line for the same frame replaces the earlier one; a line that does not parse or is
    // out of range is skipped.
    if (fields >> frame >> status && frame >= 1 && frame <= count) lastStatus[frame] = status;
  }
  std::map<std::size_t, FrameTries> tries;
  for (std::size_t frame = 1; frame <= count; ++frame) {
    const std::string stem = folder + "/frame-" + std::to_string(frame);
    const auto ended = lastStatus.find(frame);
    // Messages without an end line mean a frame that was started but has no recorded status.
    if (ended == lastStatus.end() && !Exists(stem + ".out")) continue;
    FrameTries& frameTries = tries[frame];
    frameTries.rendered = Exists(stem + ".ok");
    if (ended != lastStatus.end()) frameTries.lastStatus = ended->second;
  }
  return tries;
}

}  // namespace reelrender
