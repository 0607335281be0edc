/*
 * Compares the output names of a frame series with what is on disk, by file status alone and
 * without changing a file, and words the note about leftover frames.
 */
#include "suite/series_guard.h"

#include <sys/stat.h>

namespace suite {

std::optional<std::int64_t> FrameThatIsScene(const std::string& scenePath, std::int64_t first, std::int64_t end,
                                             const std::function<std::string(std::int64_t)>& nameOf) {
  struct stat scene {};
  if (::stat(scenePath.c_str(), &scene) != 0) return std::nullopt;
  for (std::int64_t frame = first; frame < end; ++frame) {
    struct stat output {};
    if (::stat(nameOf(frame).c_str(), &output) != 0) continue;
    // Device and inode identify the file itself, so a link or another spelling of the scene's path
    // is caught too.
    if (output.st_dev == scene.st_dev && output.st_ino == scene.st_ino) return frame;
  }
  return std::nullopt;
}

bool EarlierSeriesFollows(const std::string& nextName) {
  struct stat leftover {};
  // lstat does not follow links, so even a dangling one counts.
  return ::lstat(nextName.c_str(), &leftover) == 0;
}

std::string EarlierSeriesNote(const std::string& lastName, std::int64_t count, const std::string& rate) {
  return "Frames of an earlier series follow " + lastName + "; reeljoin " +
         (rate.empty() ? "" : "--fps " + rate + " ") + "--frames " + std::to_string(count) + " joins only this one.";
}

}  // namespace suite
