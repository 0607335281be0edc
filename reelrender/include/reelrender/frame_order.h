#pragma once

// The order --order spread starts frames in, so that the first minutes of a
// long run already show the whole movie coarsely: the first frame, the last,
// the middle one, then the middles of the two halves (the quarters), then of
// the four quarters, and so on, each round left to right, until every frame
// has its turn.

#include <cstddef>
#include <vector>

namespace reelrender {

// The positions 0 ... count - 1, each once, in the order described above
// (for 9: 0 8 4 2 6 1 3 5 7). Empty for 0.
std::vector<std::size_t> SpreadOrder(std::size_t count);

}  // namespace reelrender
