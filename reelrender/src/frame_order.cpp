#include "reelrender/frame_order.h"

#include <deque>
#include <utility>

namespace reelrender {

std::vector<std::size_t> SpreadOrder(std::size_t count) {
  std::vector<std::size_t> order;
  if (count == 0) return order;
  order.reserve(count);
  order.push_back(0);
  if (count == 1) return order;
  order.push_back(count - 1);
  // The gaps between frames already started, their ends excluded, widest
  // first: halving each in turn, breadth first, visits the middles round by
  // round.
  std::deque<std::pair<std::size_t, std::size_t>> gaps{{0, count - 1}};
  while (!gaps.empty()) {
    const auto [low, high] = gaps.front();
    gaps.pop_front();
    if (high - low < 2) continue;
    const std::size_t middle = low + (high - low) / 2;
    order.push_back(middle);
    gaps.emplace_back(low, middle);
    gaps.emplace_back(middle, high);
  }
  return order;
}

}  // namespace reelrender
