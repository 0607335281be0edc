/*
 * Finds the process's umask, preferring /proc because reading it there changes nothing, and
 * derives a new file's mode from it.
 */
#include "suite/umask.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace suite {

mode_t CurrentUmask() {
  // Linux 4.7 and later tell it as "Umask:\t0022".
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned int mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  // umask() returns the old mask only by setting another, so the next call puts it back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Mask 0022 gives 0644.
mode_t NewFileMode() { return static_cast<mode_t>(0666 & ~CurrentUmask()); }

}  // namespace suite
