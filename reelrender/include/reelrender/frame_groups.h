#pragma once

// Which frames each GNU parallel job renders, in turn, when a run has many
// frames for each job slot.
//
// GNU parallel spends a few milliseconds of its own on every job it starts,
// more as the jobs grow in number, which is more than a small frame costs
// POV-Ray's stand-in or a tiny render. A run of many frames a slot therefore
// hands each job several frames, each still its own POV-Ray run with its own
// tries and log. The jobs come in rounds of `slots` jobs, each round's jobs
// alike in size: a round takes about 1/kRoundShare of the frames left (each
// of its jobs at most kMostFramesPerJob), so the rounds shrink and the last
// ones are one frame a job, and no slot is left with a long job while the
// others are idle. Inside a round, job j renders the round's frames j,
// j + slots, j + 2 * slots ...: with frames of equal cost they start in the
// order asked for, `slots` at a time, as they do one frame a job.
//
// A run of fewer than 2 * kRoundShare * slots frames is one frame a job.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace reelrender {

inline constexpr std::size_t kRoundShare = 2;
inline constexpr std::size_t kMostFramesPerJob = 64;

// The jobs for `count` frames (positions 0 ... count - 1 in the order they
// are to start) on `slots` job slots (0 counts as 1), in the order parallel
// starts them, each the positions it renders in turn. Every position is in
// exactly one job; no job is empty.
std::vector<std::vector<std::size_t>> GroupFrames(std::size_t count, std::uint32_t slots);

}  // namespace reelrender
