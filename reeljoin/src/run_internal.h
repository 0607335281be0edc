#pragma once

// What the tests need of a run beyond run.h.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace reeljoin {

// run(), with the size a RIFF part of the movie may reach lowered from
// kRiffPartLimit (1 GiB), so that a movie of a few small frames is written
// in several parts. `part_limit` must be at least 1; run() is this with
// kRiffPartLimit.
int run_with_part_limit(const std::vector<std::string>& args, std::FILE* console, std::uint64_t part_limit);

}  // namespace reeljoin
