// One PNG image, read as a run reads it: the header, the size checked, then
// the pixels into a frame of that size. libspng is compiled into this target
// with the fuzz flags, its checksums then not checked (suite/core's
// png_image.cpp), so that changed inputs reach the decoder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "fuzz_limits.h"
#include "reeljoin/avi_writer.h"
#include "suite/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace reeljoin;
  using namespace suite;
  if (size == 0) return -1;
  // libspng sizes its row buffers from the header's width when decoding
  // starts, in ReadHeader: a header claiming a large image is only a large
  // allocation there too, passed over as fuzz_limits.h says.
  constexpr std::size_t kSizeEnd = 8 + 8 + 8;  // signature, IHDR's length and type, width, height
  if (size >= kSizeEnd) {
    const auto be32 = [&](std::size_t at) {
      return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 | std::uint32_t{data[at + 2]} << 8 |
             data[at + 3];
    };
    if (!fuzz::SmallEnough(be32(16), be32(20))) return -1;
  }
  std::FILE* const file = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  {
    PngImage image(file);
    const std::optional<PngSize> pngSize = image.ReadHeader();
    if (pngSize && pngSize->width > 0 && pngSize->height > 0 && fuzz::SmallEnough(pngSize->width, pngSize->height)) {
      std::vector<std::uint8_t> frame(static_cast<std::size_t>(frame_bytes(pngSize->width, pngSize->height)));
      image.ReadPixels(frame, static_cast<std::size_t>(row_stride(pngSize->width)));
    }
  }
  std::fclose(file);
  return 0;
}
