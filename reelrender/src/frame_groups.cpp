#include "reelrender/frame_groups.h"

#include <algorithm>

namespace reelrender {

std::vector<std::vector<std::size_t>> GroupFrames(std::size_t count, std::uint32_t slots) {
  const std::size_t width = std::max<std::uint32_t>(slots, 1);
  std::vector<std::vector<std::size_t>> jobs;
  std::size_t start = 0;
  while (start < count) {
    const std::size_t left = count - start;
    const std::size_t size = std::clamp<std::size_t>(left / (kRoundShare * width), 1, kMostFramesPerJob);
    // A round of `width` jobs of `size` frames, or what is left in jobs of one.
    const std::size_t round = std::min(left, width * size);
    const std::size_t roundJobs = std::min(width, round);
    const std::size_t first = jobs.size();
    jobs.resize(first + roundJobs);
    for (std::size_t k = 0; k < round; ++k) jobs[first + k % roundJobs].push_back(start + k);
    start += round;
  }
  return jobs;
}

}  // namespace reelrender
