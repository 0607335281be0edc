// One TGA image, decoded as a run decodes it: the header checked as the run
// checks it, then at most TgaDataLimit bytes of what follows. Beyond the
// sanitizers' findings, every row's padding must come out zero.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_limits.h"
#include "reeljoin/avi_writer.h"
#include "suite/tga_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace reeljoin;
  using namespace suite;
  if (size < kTgaHeaderSize) return -1;
  const TgaHeader header = DecodeTgaHeader(std::span<const std::uint8_t, kTgaHeaderSize>(data, kTgaHeaderSize));
  if (header.imageType != kTgaRawTrueColour && header.imageType != kTgaRleTrueColour) return 0;
  if (!TgaDepthSupported(header) || header.width == 0 || header.height == 0) return 0;
  if (!fuzz::SmallEnough(header.width, header.height)) return -1;

  const auto stride = static_cast<std::size_t>(row_stride(header.width));
  // Filled with a pattern, so padding left unwritten shows.
  std::vector<std::uint8_t> frame(stride * header.height, 0xA5);
  const std::size_t rest = size - kTgaHeaderSize;
  const auto used = static_cast<std::size_t>(std::min<std::uint64_t>(rest, TgaDataLimit(header)));
  DecodeTgaPixels(header, std::span<const std::uint8_t>(data + kTgaHeaderSize, used), stride, frame);
  const std::size_t rowBytes = 3U * header.width;
  for (std::size_t r = 0; r < header.height; ++r) {
    for (std::size_t at = r * stride + rowBytes; at < (r + 1) * stride; ++at) {
      if (frame[at] != 0) __builtin_trap();
    }
  }
  return 0;
}
