// One TGA image, decoded as a run decodes it: the header checked as the run
// checks it, then at most tga_data_limit bytes of what follows. Beyond the
// sanitizers' findings, every row's padding must come out zero.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_limits.h"
#include "reeljoin/avi_writer.h"
#include "reeljoin/tga_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace reeljoin;
  if (size < kTgaHeaderSize) return -1;
  const TgaHeader header = decode_tga_header(std::span<const std::uint8_t, kTgaHeaderSize>(data, kTgaHeaderSize));
  if (header.image_type != kTgaRawTrueColour && header.image_type != kTgaRleTrueColour) return 0;
  if (!tga_depth_supported(header) || header.width == 0 || header.height == 0) return 0;
  if (!fuzz::small_enough(header.width, header.height)) return -1;

  const auto stride = static_cast<std::size_t>(row_stride(header.width));
  // Filled with a pattern, so padding left unwritten shows.
  std::vector<std::uint8_t> frame(stride * header.height, 0xA5);
  const std::size_t rest = size - kTgaHeaderSize;
  const auto used = static_cast<std::size_t>(std::min<std::uint64_t>(rest, tga_data_limit(header)));
  decode_tga_pixels(header, std::span<const std::uint8_t>(data + kTgaHeaderSize, used), stride, frame);
  const std::size_t row_bytes = 3U * header.width;
  for (std::size_t r = 0; r < header.height; ++r) {
    for (std::size_t at = r * stride + row_bytes; at < (r + 1) * stride; ++at) {
      if (frame[at] != 0) __builtin_trap();
    }
  }
  return 0;
}
