/*
 * Gives a data rate in 32 bits, using the largest such number when suite::BytesPerSecond has no
 * value to give.
 */
#include "reeljoin/frame_rate.h"

#include <cstdint>
#include <limits>

namespace reeljoin {

std::uint32_t MaxBytesPerSecond(std::uint64_t frame_size, const FrameRate& rate) {
  return suite::BytesPerSecond(frame_size, rate).value_or(std::numeric_limits<std::uint32_t>::max());
}

}  // namespace reeljoin
