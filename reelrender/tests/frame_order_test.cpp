/*
 * Compares SpreadOrder with orders written out by hand for small counts, and checks for larger
 * counts that it returns a permutation of 0 to count - 1.
 */
#include "reelrender/frame_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace reelrender {
namespace {

using Order = std::vector<std::size_t>;

TEST(SpreadOrder, FirstLastMiddleThenQuartersAndSoOn) {
  struct Case {
    std::size_t count;
    Order order;
  };
  // For 9, the ends 0 and 8 lead, then the middle 4, the quarters 2 and 6, and last the odd
  // positions.
  const Case cases[] = {
      {0, {}},
      {1, {0}},
      {2, {0, 1}},
      {3, {0, 2, 1}},
      {5, {0, 4, 2, 1, 3}},
      {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
      {10, {0, 9, 4, 2, 6, 1, 3, 5, 7, 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(SpreadOrder(c.count), c.order) << c.count;
}

TEST(SpreadOrder, EveryPositionOnce) {
  for (std::size_t count : {std::size_t{17}, std::size_t{100}, std::size_t{1000}}) {
    Order order = SpreadOrder(count);
    std::sort(order.begin(), order.end());
    Order every(count);
    for (std::size_t i = 0; i < count; ++i) every[i] = i;
    EXPECT_EQ(order, every) << count;
  }
}

}  // namespace
}  // namespace reelrender
