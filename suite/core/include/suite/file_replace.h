// Replacing a file so that nothing the user made is lost: the new contents
// go to a temporary file in the target's folder, which is renamed over the
// target only once it is complete and on disk. Until then the target is
// untouched; a run that stops, or is stopped by SIGINT, SIGTERM or SIGHUP,
// leaves the target as it was and no temporary file behind. (SIGKILL cannot
// be caught: it can leave one temporary file, never a damaged target.)
//
// The rule, as opening the target for writing would decide:
//   - a symbolic link is followed: the file it leads to is replaced (or
//     created, for a link to a missing file) and the link stays;
//   - a file the user may not write (read-only, another user's) and a
//     folder, FIFO, socket or block device are refused;
//   - a character device (/dev/null, /dev/full) is written directly;
//   - the new file keeps the old one's permission bits (and owner and
//     group where the user may give them), or gets 0666 less the umask.
#pragma once

#include <cstdio>
#include <string>

namespace suite {

// The file that writing to `path` replaces: `path` itself, or for a symbolic
// link the file its chain of links leads to, relative links read from the
// folder of the link. The result may name a file that does not exist yet.
// Returns an empty string for a chain of more than 40 links (a loop).
std::string ReplacedFile(const std::string& path);

// Gives the mkstemp template (ending in "XXXXXX") of the temporary file for
// `target`, the file ReplacedFile named; it must lie in target's folder, so
// that the rename cannot cross file systems.
using TempTemplate = std::string (*)(const std::string& target);

// The template `target` + ".XXXXXX": the temporary file beside its target.
std::string TempBesideTarget(const std::string& target);

// One replacement of a target file. Typical use:
//
//   suite::FileReplacement movie("out/movie.avi");
//   if (!movie.Open()) { ...refuse, as for a file that does not open... }
//   ...write through movie.Stream()...
//   if (!movie.Commit()) { ...report the write error... }
//
// Dropping the object before Commit() succeeded removes the temporary file;
// the target stays as it was.
class FileReplacement {
 public:
  explicit FileReplacement(std::string path, TempTemplate tempTemplate = TempBesideTarget);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Checks the target by the rule above and creates the temporary file
  // beside it. Returns false, with nothing created and the target
  // untouched, when the target is refused or the temporary file cannot be
  // made (a missing or read-only folder). Call it once.
  //
  // From here until Commit() or destruction, SIGINT, SIGTERM and SIGHUP
  // remove the temporary file and then take their previous course (for the
  // default, ending the process with that signal); a signal that was
  // ignored stays ignored. Only one replacement or series at a time in a
  // process has this cover (suite/frame_file.h).
  bool Open();

  // The stream to write the new contents to, binary, positioned at 0 and
  // seekable (except on a character device); valid after a successful
  // Open() until Commit().
  std::FILE* Stream() const { return stream_; }

  // The temporary file's name while it exists (the target's own name for a
  // character device), for a writer that must open it again by name.
  const std::string& TempPath() const { return direct_ ? target_ : temp_; }

  // Flushes the stream, syncs the file to disk, closes it, renames it over
  // the target and syncs the folder. Returns true when all of it succeeded.
  // On failure before the rename the temporary file is removed and the
  // target is as it was; a failed folder sync is reported after the target
  // has already been replaced. Call it at most once, after Open() succeeded.
  bool Commit();

 private:
  std::string path_;  // as given
  TempTemplate tempTemplate_;
  std::string target_;   // the file that is replaced, links followed
  std::string temp_;     // the temporary file while it exists
  bool direct_ = false;  // a character device, written in place
  bool covered_ = false;
  std::FILE* stream_ = nullptr;
};

}  // namespace suite
