#include "reeljoin/frame_rate.h"

#include <cstdint>
#include <limits>

namespace reeljoin {

namespace {

constexpr std::uint64_t kLargest32 = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::uint32_t max_bytes_per_second(std::uint64_t frame_size, const FrameRate& rate) {
  const double per_second =
      static_cast<double>(frame_size) * (static_cast<double>(rate.rate) / static_cast<double>(rate.scale));
  return per_second >= static_cast<double>(kLargest32) ? static_cast<std::uint32_t>(kLargest32)
                                                       : static_cast<std::uint32_t>(per_second);
}

}  // namespace reeljoin
