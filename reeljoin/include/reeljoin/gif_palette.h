#pragma once

// The palette of an animated GIF, made once for the whole movie: every pixel
// of every frame is counted first (a histogram of 6 bits a channel, each cell keeping its
// pixels' sum), the
// colours are split by median cut into at most 256 boxes, each becoming the
// mean of its pixels, and each frame is then mapped to the nearest entry. One
// palette for every frame keeps colours from flickering between frames and
// lets the file carry it once, in the global colour table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace reeljoin {

// One frame as the readers give it: `height` rows of `stride` bytes, bottom
// row first, each row left to right, blue, green, red; and, when not empty,
// the alpha plane: `height` rows of `width` bytes, bottom row first.
struct FrameView {
  std::span<const std::uint8_t> bgr;
  std::size_t stride = 0;
  std::span<const std::uint8_t> alpha;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class GifPalette {
 public:
  GifPalette();

  // Counts the frame's pixels (alpha is not looked at).
  void count(const FrameView& frame);

  // Makes the palette from everything counted. Call it once, after the last
  // count and before the first map.
  void make();

  // The entries as libavcodec's PAL8 frames carry them: 0xAARRGGBB, opaque;
  // entries past the colours found are black.
  const std::array<std::uint32_t, 256>& entries() const { return entries_; }

  // Writes the frame's palette indices, top row first, rows of `out_stride`
  // bytes.
  void map(const FrameView& frame, std::uint8_t* out, std::ptrdiff_t out_stride) const;

 private:
  struct Cell {
    std::uint64_t pixels = 0;
    std::uint64_t sum[3] = {};  // blue, green, red
  };
  std::vector<Cell> cells_;            // one for each 18-bit colour
  std::vector<std::uint8_t> nearest_;  // the palette index of each 18-bit colour
  std::array<std::uint32_t, 256> entries_{};
};

}  // namespace reeljoin
