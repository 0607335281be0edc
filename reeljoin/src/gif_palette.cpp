/*
 * Builds one palette of up to 256 colours by median cut and maps frames to it. Calls to count
 * gather pixels into a histogram of coarse colour cells, make turns that into palette entries and
 * a table from cell to nearest entry, and map looks each pixel up in the table. The order is
 * fixed: make frees the histogram, so no count may follow it, and map needs the table make fills.
 */
#include "reeljoin/gif_palette.h"

#include <algorithm>
#include <limits>

namespace reeljoin {

namespace {

// Six bits a channel give 2^18 = 262144 cells, each spanning 4 neighbouring values in every
// channel.
constexpr int kBits = 6;
constexpr std::size_t kCells = std::size_t{1} << (3 * kBits);
constexpr std::size_t kEntries = 256;

// Blue takes the top bits and red the lowest: blue 200, green 100, red 50 drop to 50, 25, 12,
// giving 50 * 4096 + 25 * 64 + 12 = 206412.
std::size_t CellOf(const std::uint8_t* bgr) {
  constexpr int kDrop = 8 - kBits;
  return (std::size_t{bgr[0]} >> kDrop) << (2 * kBits) | (std::size_t{bgr[1]} >> kDrop) << kBits |
         (std::size_t{bgr[2]} >> kDrop);
}

// A box of the median cut: the non-empty cells it holds, as a range of
// `order`, and their extent in each channel.
struct Box {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::uint64_t pixels = 0;
  int widest = 0;          // the channel of the greatest spread
  std::uint64_t cost = 0;  // pixels times that spread: the box to split first
};

}  // namespace

GifPalette::GifPalette() : cells_(kCells) {}

void GifPalette::count(const FrameView& frame) {
  for (std::uint32_t r = 0; r < frame.height; ++r) {
    const std::uint8_t* pixel = frame.bgr.data() + r * frame.stride;
    for (std::uint32_t x = 0; x < frame.width; ++x, pixel += 3) {
      Cell& cell = cells_[CellOf(pixel)];
      ++cell.pixels;
      cell.sum[0] += pixel[0];
      cell.sum[1] += pixel[1];
      cell.sum[2] += pixel[2];
    }
  }
}

void GifPalette::make() {
  std::vector<std::uint32_t> order;
  for (std::size_t c = 0; c < kCells; ++c) {
    if (cells_[c].pixels > 0) order.push_back(static_cast<std::uint32_t>(c));
  }
  // A cell's mean in channel k. The division is sound because `order` lists only cells that hold
  // pixels.
  const auto channel = [&](std::uint32_t cell, int k) {
    return static_cast<int>(cells_[cell].sum[k] / cells_[cell].pixels);
  };
  const auto measure = [&](Box& box) {
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    box.pixels = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      box.pixels += cells_[order[i]].pixels;
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], channel(order[i], k));
        high[k] = std::max(high[k], channel(order[i], k));
      }
    }
    box.widest = 0;
    for (int k = 1; k < 3; ++k) {
      if (high[k] - low[k] > high[box.widest] - low[box.widest]) box.widest = k;
    }
    const int spread = high[box.widest] - low[box.widest];
    // A cost of 0 marks a box that cannot be split usefully: it has a single cell, or its cells
    // all have the same mean.
    box.cost = box.end - box.begin > 1 ? box.pixels * static_cast<std::uint64_t>(spread) : 0;
  };
  std::vector<Box> boxes;
  if (!order.empty()) {
    boxes.push_back(Box{0, order.size()});
    measure(boxes.back());
  }
  while (boxes.size() < kEntries) {
    const auto most =
        std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.cost < b.cost; });
    // The first test covers a histogram without pixels, which gives no boxes; the second stops
    // early when fewer than 256 colours are enough.
    if (most == boxes.end() || most->cost == 0) break;
    Box box = *most;
    const int k = box.widest;
    // Sorting inside the box's own range leaves the ranges of the other boxes valid.
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(box.begin),
              order.begin() + static_cast<std::ptrdiff_t>(box.end),
              [&](std::uint32_t a, std::uint32_t b) { return channel(a, k) < channel(b, k); });
    // The split falls at the median pixel, leaving at least one cell each side.
    std::uint64_t seen = 0;
    std::size_t cut = box.begin + 1;
    // Cells of 10, 1 and 1 pixels are cut after the first (2 * 10 >= 12). With 1, 1 and 10 the
    // loop runs out at the second, so the last cell still gets a box.
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += cells_[order[i]].pixels;
      cut = i + 1;
      if (2 * seen >= box.pixels) break;
    }
    Box low{box.begin, cut};
    Box high{cut, box.end};
    measure(low);
    measure(high);
    *most = low;
    // This must follow the write through `most`, as push_back may reallocate and invalidate that
    // iterator.
    boxes.push_back(high);
  }
  // Entries beyond the boxes stay opaque black.
  entries_.fill(0xFF000000U);
  for (std::size_t b = 0; b < boxes.size(); ++b) {
    std::uint64_t sum[3] = {};
    for (std::size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
      for (int k = 0; k < 3; ++k) sum[k] += cells_[order[i]].sum[k];
    }
    const auto mean = [&](int k) {
      // Adding half the count rounds to nearest: a sum of 7 over 2 pixels gives 4.
      return static_cast<std::uint32_t>((sum[k] + boxes[b].pixels / 2) / boxes[b].pixels);
    };
    entries_[b] = 0xFF000000U | mean(2) << 16 | mean(1) << 8 | mean(0);
  }
  // Every cell, counted or not, gets the entry nearest to its colour: the
  // mean of its pixels where it has any, else its centre.
  const std::size_t used = std::max<std::size_t>(boxes.size(), 1);
  nearest_.assign(kCells, 0);
  for (std::size_t c = 0; c < kCells; ++c) {
    int colour[3];
    for (int k = 0; k < 3; ++k) {
      const int shift = (2 - k) * kBits;
      // Undoes the packing of CellOf: a channel value of 50 spans 200 to 203 and gets the centre
      // 202.
      const int centre = static_cast<int>(((c >> shift) & ((1U << kBits) - 1)) << (8 - kBits)) + (1 << (7 - kBits));
      colour[k] = cells_[c].pixels > 0 ? static_cast<int>(cells_[c].sum[k] / cells_[c].pixels) : centre;
    }
    int best = std::numeric_limits<int>::max();
    for (std::size_t e = 0; e < used; ++e) {
      const int db = colour[0] - static_cast<int>(entries_[e] & 0xFF);
      const int dg = colour[1] - static_cast<int>((entries_[e] >> 8) & 0xFF);
      const int dr = colour[2] - static_cast<int>((entries_[e] >> 16) & 0xFF);
      const int distance = db * db + dg * dg + dr * dr;
      // On equal distances the lower entry wins.
      if (distance < best) {
        best = distance;
        nearest_[c] = static_cast<std::uint8_t>(e);
      }
    }
  }
  cells_.clear();
  cells_.shrink_to_fit();
}

void GifPalette::map(const FrameView& frame, std::uint8_t* out, std::ptrdiff_t out_stride) const {
  for (std::uint32_t r = 0; r < frame.height; ++r) {
    // Frames are stored bottom row first and the output is top-down, so output row 0 reads the
    // frame's last row.
    const std::uint8_t* pixel = frame.bgr.data() + (frame.height - 1 - r) * frame.stride;
    std::uint8_t* const row = out + static_cast<std::ptrdiff_t>(r) * out_stride;
    for (std::uint32_t x = 0; x < frame.width; ++x, pixel += 3) row[x] = nearest_[CellOf(pixel)];
  }
}

}  // namespace reeljoin
