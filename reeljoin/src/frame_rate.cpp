#include "reeljoin/frame_rate.h"

#include <cstdint>
#include <limits>

namespace reeljoin {

namespace {

constexpr std::uint64_t kLargest32 = std::numeric_limits<std::uint32_t>::max();

double bytes_per_second(std::uint64_t frame_size, const FrameRate& rate) {
  return static_cast<double>(frame_size) * (static_cast<double>(rate.rate) / static_cast<double>(rate.scale));
}

}  // namespace

std::uint32_t max_bytes_per_second(std::uint64_t frame_size, const FrameRate& rate) {
  const double per_second = bytes_per_second(frame_size, rate);
  return per_second >= static_cast<double>(kLargest32) ? static_cast<std::uint32_t>(kLargest32)
                                                       : static_cast<std::uint32_t>(per_second);
}

bool rate_fits(std::uint64_t frame_size, const FrameRate& rate) {
  // Truncated, anything below 2^32 is a 32-bit number.
  return bytes_per_second(frame_size, rate) < static_cast<double>(kLargest32) + 1.0;
}

}  // namespace reeljoin
