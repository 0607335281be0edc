/*
 * Derives a default job count from the core count and free memory: UsableCores and AvailableMemory
 * ask the system, while DefaultJobs only does arithmetic on the values its caller passes in.
 */
#include "suite/job_count.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace suite {

namespace {

constexpr std::uint64_t kMostJobs = 65535;

}  // namespace

std::uint32_t DefaultJobs(std::uint32_t cores, std::optional<std::uint64_t> available, std::uint32_t width,
                          std::uint32_t height) {
  std::uint64_t jobs = std::max<std::uint64_t>(cores, 1) * kRunsPerCore;
  if (available) {
    const std::uint64_t perRun = kRunBytes + kPixelBytes * width * height;
    // Runs may claim half of the available memory: 8 GiB at 1 GiB a run allows 4. A quotient of 0
    // is raised to 1 below.
    jobs = std::min(jobs, *available / 2 / perRun);
  }
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(jobs, 1, kMostJobs));
}

std::uint32_t UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask goes first, so a process pinned to 2 of 16 cores counts 2.
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<std::uint32_t>(CPU_COUNT(&set));
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<std::uint32_t>(online) : 1;
}

std::optional<std::uint64_t> AvailableMemory() {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    std::istringstream fields(line.substr(13));
    std::uint64_t kib = 0;
    std::string unit;
    if (fields >> kib >> unit && unit == "kB") return kib * 1024;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace suite
