#include "reelrender/frame_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace reelrender {
namespace {

using Jobs = std::vector<std::vector<std::size_t>>;

// Jobs of one frame each, 0 ... count - 1.
Jobs OneFrameAJob(std::size_t count) {
  Jobs jobs;
  for (std::size_t i = 0; i < count; ++i) jobs.push_back({i});
  return jobs;
}

TEST(GroupFrames, RoundsOfSlotsJobsThatShrinkToOneFrameAJob) {
  struct Case {
    std::size_t count;
    std::uint32_t slots;
    Jobs jobs;
  };
  const Case cases[] = {
      {0, 4, {}},
      {3, 1, OneFrameAJob(3)},
      {4, 1, {{0, 1}, {2}, {3}}},
      {8, 1, {{0, 1, 2, 3}, {4, 5}, {6}, {7}}},
      {8, 0, {{0, 1, 2, 3}, {4, 5}, {6}, {7}}},
      // Inside a round, job j takes every slots-th frame from j: the frames
      // start in order, two at a time.
      {10, 2, {{0, 2}, {1, 3}, {4}, {5}, {6}, {7}, {8}, {9}}},
      {12, 2, {{0, 2, 4}, {1, 3, 5}, {6}, {7}, {8}, {9}, {10}, {11}}},
      {7, 2, OneFrameAJob(7)},
      // A small run keeps one frame a job: 48 frames on 15 cores' 60 slots,
      // or on 15 slots.
      {48, 60, OneFrameAJob(48)},
      {48, 15, OneFrameAJob(48)},
      {239, 60, OneFrameAJob(239)},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupFrames(c.count, c.slots), c.jobs) << c.count << " on " << c.slots;
}

TEST(GroupFrames, EveryFrameOnceInJobsOfAtMostTheMostAndNeverGrowing) {
  struct Case {
    std::size_t count;
    std::uint32_t slots;
    std::size_t jobs;  // how many
  };
  const Case cases[] = {
      {240, 60, 180}, {1000, 60, 340}, {10000, 60, 580}, {100000, 60, 2020}, {1000, 1, 22}, {100000, 65535, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " on " << c.slots);
    const Jobs jobs = GroupFrames(c.count, c.slots);
    EXPECT_EQ(jobs.size(), c.jobs);
    std::vector<std::size_t> every;
    std::size_t previous = kMostFramesPerJob;
    for (const std::vector<std::size_t>& job : jobs) {
      ASSERT_FALSE(job.empty());
      EXPECT_LE(job.size(), previous);
      previous = job.size();
      EXPECT_TRUE(std::is_sorted(job.begin(), job.end()));
      every.insert(every.end(), job.begin(), job.end());
    }
    EXPECT_EQ(jobs.back().size(), 1u) << "the last jobs are of one frame";
    std::sort(every.begin(), every.end());
    std::vector<std::size_t> expected(c.count);
    for (std::size_t i = 0; i < c.count; ++i) expected[i] = i;
    EXPECT_EQ(every, expected);
  }
}

}  // namespace
}  // namespace reelrender
