// The replace rule of suite::FileReplacement (suite/file_replace.h) as one
// table of cases, for every program that replaces a file through it
// (keyvane's project save, reeljoin's movie): each program's test prepares
// a case in a scratch folder, runs its own save, and checks its own
// messages for the outcome and that only the written file changed.
#pragma once

#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace suite::test_files {

enum class ReplaceOutcome {
  kReplaced,    // the new file stands at `written` (none for a device)
  kNotOpened,   // refused before anything was written: everything as it was
  kNotWritten,  // a write failed: everything as it was
};

// The umask the program is to run with, for the modes of new files below.
constexpr mode_t kReplaceUmask = 027;

struct ReplaceCase {
  std::string name;
  // Makes what stands at the target's name in `folder` (a path without the
  // trailing '/'), earlier files holding "earlier".
  std::function<void(const std::string& folder)> prepare;
  std::string given;  // the name the save is given, relative to the folder
  ReplaceOutcome outcome = ReplaceOutcome::kReplaced;
  std::string written;  // relative: where the new file must stand, or none
  mode_t writtenMode = 0;
  std::string keptByRoot;           // relative: another user's file (root gives it away)
  unsigned long fileSizeLimit = 0;  // a full disk: the limit for the save, 0 for none
};

inline void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

// The cases for a target named `target` ("p.kvd", "movie.avi"): a new file,
// an earlier one (its mode kept), a read-only one, another user's, one in a
// read-only folder, links (to a file, to a missing file, to a link, a
// loop), a folder, a FIFO, a socket, a character device, a full one, and a
// full disk (`fullDiskLimit` bytes, less than the new file).
std::vector<ReplaceCase> ReplaceCases(const std::string& target, unsigned long fullDiskLimit);

}  // namespace suite::test_files
