// The frames of a series, each written whole: a frame is written under a
// hidden temporary name in its own folder (".NAME.XXXXXX", which no "*.pov"
// takes) and renamed to its name only when every byte is there. So a
// renderer or a join that reads a frame never sees half of one, and a series
// stopped by SIGINT, SIGTERM or SIGHUP leaves its whole frames, removes the
// temporary file and then ends by that signal. (SIGKILL cannot be caught:
// it can leave one hidden temporary file, never a torn frame.)
//
// A frame name is treated as creating it with open(O_TRUNC) would treat it:
//   - a symbolic link is followed, the file it leads to is replaced and the
//     link stays;
//   - an existing frame the user may not write is refused, one that may be
//     written keeps its permission bits; a new one gets 0666 less the umask;
//   - what is no regular file is written as suite::OutputFile writes it (a
//     character device directly; a folder, FIFO or socket refused).
// The frames are not synced to disk one by one: the rename is what makes a
// frame whole for its readers, and a series is cheap to write again.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "suite/files.h"

namespace suite {

class SeriesFrames {
 public:
  // Takes the process's signal cover for the series, when no file
  // replacement or other series holds it (suite/file_replace.h); without it
  // the frames are still renamed whole, but a signal leaves the temporary
  // file of the frame it stops. Until the object is dropped, SIGINT, SIGTERM
  // and SIGHUP remove the frame being written, give the signal back its
  // previous action and raise it again; a signal that was ignored stays
  // ignored.
  SeriesFrames();
  SeriesFrames(const SeriesFrames&) = delete;
  SeriesFrames& operator=(const SeriesFrames&) = delete;
  // Removes the temporary file of a frame opened and not written.
  ~SeriesFrames();

  // Starts the frame `name` by the rule above: its temporary file is made.
  // Returns false, with nothing changed, when the name is refused or no
  // temporary file can be made (a missing or read-only folder).
  bool Open(const std::string& name);

  // Writes `bytes` as the whole frame opened last and gives it its name.
  // Returns true when the frame stands whole at its name; false when a
  // write, the close or the rename failed: the temporary file is then gone,
  // and so is any earlier file at the name (a frame is whole or not there).
  // Call it once after each Open() that succeeded.
  bool Write(std::string_view bytes);

 private:
  bool covered_ = false;
  mode_t newMode_ = 0;
  std::string target_;  // the frame's file, links followed
  std::string temp_;    // its temporary file while it exists
  bool exists_ = false;
  int fd_ = -1;
  std::unique_ptr<OutputFile> inPlace_;  // what is no regular file
};

}  // namespace suite
