// The process's file-creation mask, for what creates a file with mode bits
// of its own choosing (mkstemp's 0600) and must give it the ones open()
// would have given.
#pragma once

#include <sys/types.h>

namespace suite {

// Returns the process's umask. Read from /proc/self/status where that tells
// it, which leaves the mask untouched for other threads; otherwise set and
// set back, which another thread creating a file at that instant could see.
mode_t CurrentUmask();

// Returns the mode open() gives a new file asked for 0666: 0666 less the
// umask.
mode_t NewFileMode();

}  // namespace suite
