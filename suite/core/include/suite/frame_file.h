// The frames of a series, each whole or not there: a frame is written at
// its name as suite::OutputFile writes a file (links followed, an earlier
// frame's mode kept, a new one 0666 less the umask, a character device
// written, a folder, FIFO or socket refused), and while it is being written
// SIGINT, SIGTERM and SIGHUP remove it before they take their course. So a
// series stopped by one of them leaves only whole frames and then ends by
// that signal; a frame whose write fails is removed too.
//
// Why not a temporary name renamed when whole: on ext4 the rename and the
// extra names cost a small frame half again its writing (vistrel's 1000
// frames went from 0.8 to 1.4-1.6 times `cp -r`), and a series is the one
// place the suite writes many small files. What this leaves open is a
// reader that looks at a frame while it is written, and SIGKILL or a crash
// in the middle of a frame; neither is a stop the suite can catch.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "suite/files.h"

namespace suite {

class SeriesFrames {
 public:
  // Takes the process's signal cover for the series when no file
  // replacement or other series holds it (suite/file_replace.h); without it
  // the frames are written all the same, uncovered. Until the object is
  // dropped, SIGINT, SIGTERM and SIGHUP remove the frame being written,
  // give the signal back its previous action and raise it again; a signal
  // that was ignored (nohup) stays ignored.
  SeriesFrames();
  SeriesFrames(const SeriesFrames&) = delete;
  SeriesFrames& operator=(const SeriesFrames&) = delete;
  // Removes a frame opened and not written.
  ~SeriesFrames();

  // Creates or empties the frame `name` as OutputFile does. Returns false,
  // with nothing created, when it does not open (a missing folder, a
  // read-only frame, what is no file).
  bool Open(const std::string& name);

  // Writes `bytes` as the whole frame opened last and closes it. Returns
  // true when every byte is there; false when a write or the close failed,
  // and the frame (a regular file) is then removed. Call it once after each
  // Open() that succeeded.
  bool Write(std::string_view bytes);
  // The same with the frame given as pieces, written one after the other
  // (OutputFile::Write of pieces, those of `from` sent from the kernel's copy).
  bool Write(std::span<const std::string_view> pieces, const KernelCopy* from = nullptr);

 private:
  bool Finish(bool wrote);  // closes the frame written (`wrote`) or removes it

  bool covered_ = false;
  std::unique_ptr<OutputFile> frame_;
};

}  // namespace suite
