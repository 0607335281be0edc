/*
 * Checks that the default job count is four runs a core, lowered to what half the available memory
 * holds, and that the machine running the test reports its cores and memory.
 */
#include "suite/job_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace suite {
namespace {

constexpr std::uint64_t kGiB = 1ULL << 30;

TEST(JobCount, FourRunsACoreUnlessMemoryIsShort) {
  struct Case {
    std::uint32_t cores;
    std::optional<std::uint64_t> available;
    std::uint32_t width, height;
    std::uint32_t jobs;
  };
  for (const Case& c : {
           // No known memory means no memory limit: 4 x 15 = 60. A known 0 is a limit, yet one run
           // is still given, 0 cores count as one, and 65535 cores stop at 65535 jobs.
           Case{15, std::nullopt, 64, 48, 60},
           Case{15, 21 * kGiB, 1920, 1080, 60},
           // 1 GiB of 2 for runs of 32 MiB + 40 B x 2,073,600 pixels: 9.
           Case{15, 2 * kGiB, 1920, 1080, 9},
           // 64 MiB of 128 for runs of 32 MiB + 40 B x 3,072 pixels: 1.
           Case{1, 128ULL << 20, 64, 48, 1},
           Case{8, 0, 64, 48, 1},
           Case{0, std::nullopt, 64, 48, 4},
           Case{65535, std::nullopt, 1, 1, 65535},
       }) {
    SCOPED_TRACE(testing::Message() << c.cores << " cores, " << c.width << "x" << c.height);
    EXPECT_EQ(DefaultJobs(c.cores, c.available, c.width, c.height), c.jobs);
  }
}

TEST(JobCount, ThisMachineHasCoresAndMemory) {
  EXPECT_GE(UsableCores(), 1u);
  const std::optional<std::uint64_t> available = AvailableMemory();
  ASSERT_TRUE(available.has_value()) << "no MemAvailable in /proc/meminfo";
  EXPECT_GT(*available, 0u);
}

}  // namespace
}  // namespace suite
