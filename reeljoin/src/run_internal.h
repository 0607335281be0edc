#pragma once

// What the tests need of a run beyond run.h.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace reeljoin {

// run(), with the size a RIFF part of the movie may reach lowered from
// kRiffPartLimit (1 GiB), so that a movie of a few small frames is written
// in several parts. `partLimit` must be at least 1; run() is this with
// kRiffPartLimit.
int RunWithPartLimit(const std::vector<std::string>& args, std::FILE* console, std::uint64_t partLimit);

}  // namespace reeljoin
