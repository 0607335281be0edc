#include "reeljoin/tga_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace reeljoin {

namespace {

constexpr std::size_t kPixelBytes = 3;
constexpr std::uint8_t kRightToLeft = 0x10;  // descriptor bit 4
constexpr std::uint8_t kTopDown = 0x20;      // descriptor bit 5
constexpr int kRunPacket = 0x80;             // packet header: one pixel repeated
constexpr int kPacketCount = 0x7F;           // packet header: pixels less one

std::uint16_t u16_at(std::span<const std::uint8_t, kTgaHeaderSize> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

bool skip_to_pixels(std::FILE* image, const TgaHeader& header) {
  long skip = header.id_length;
  if (header.colour_map_type == 1) {
    const long entry_bytes = (header.colour_map_entry_bits + 7) / 8;
    skip += header.colour_map_length * entry_bytes;
  }
  return skip == 0 || std::fseek(image, skip, SEEK_CUR) == 0;
}

// Decodes run-length packets into `frame` until it is full or the file ends;
// answers the bytes filled. A packet that would run past the frame is cut at
// its end, so no packet writes outside it.
std::size_t decode_rle(std::FILE* image, std::span<std::uint8_t> frame) {
  std::size_t filled = 0;
  while (filled < frame.size()) {
    const int packet = std::getc(image);
    if (packet == EOF) break;
    const std::size_t wanted = ((packet & kPacketCount) + 1) * kPixelBytes;
    const std::size_t bytes = std::min(wanted, frame.size() - filled);
    std::uint8_t* const at = frame.data() + filled;
    if ((packet & kRunPacket) != 0) {
      std::array<std::uint8_t, kPixelBytes> pixel;
      if (std::fread(pixel.data(), 1, pixel.size(), image) != pixel.size()) break;
      for (std::size_t i = 0; i < bytes; i += kPixelBytes) {
        std::copy(pixel.begin(), pixel.end(), at + i);
      }
      filled += bytes;
    } else {
      const std::size_t got = std::fread(at, 1, bytes, image);
      filled += got;
      if (got != bytes) break;
    }
  }
  return filled;
}

// Reorders a frame stored from `descriptor`'s origin corner into bottom row
// first, each row left to right, in place.
void to_bottom_up(std::span<std::uint8_t> frame, std::size_t width, std::size_t height,
                  std::uint8_t descriptor) {
  const std::size_t row_bytes = width * kPixelBytes;
  auto at = [&](std::size_t offset) { return frame.begin() + static_cast<std::ptrdiff_t>(offset); };
  auto row = [&](std::size_t r) { return at(r * row_bytes); };
  if ((descriptor & kTopDown) != 0) {
    for (std::size_t r = 0; r < height / 2; ++r) {
      std::swap_ranges(row(r), row(r + 1), row(height - 1 - r));
    }
  }
  if ((descriptor & kRightToLeft) != 0) {
    for (std::size_t r = 0; r < height; ++r) {
      auto pixel = [&](std::size_t x) { return at(r * row_bytes + x * kPixelBytes); };
      for (std::size_t x = 0; x < width / 2; ++x) {
        std::swap_ranges(pixel(x), pixel(x + 1), pixel(width - 1 - x));
      }
    }
  }
}

// Moves the rows of a packed frame (rows of 3 x width bytes from the start of
// `frame`) apart to rows of `stride` bytes, zeroing the bytes between. The
// last row moves first, so no row is overwritten before it has moved.
void spread_rows(std::span<std::uint8_t> frame, std::size_t width, std::size_t height,
                 std::size_t stride) {
  const std::size_t row_bytes = width * kPixelBytes;
  if (stride == row_bytes) return;
  for (std::size_t r = height; r-- > 0;) {
    std::uint8_t* const to = frame.data() + r * stride;
    std::memmove(to, frame.data() + r * row_bytes, row_bytes);
    std::fill(to + row_bytes, to + stride, 0);
  }
}

}  // namespace

TgaHeader decode_tga_header(std::span<const std::uint8_t, kTgaHeaderSize> bytes) {
  TgaHeader header;
  header.id_length = bytes[0];
  header.colour_map_type = bytes[1];
  header.image_type = bytes[2];
  header.colour_map_length = u16_at(bytes, 5);
  header.colour_map_entry_bits = bytes[7];
  header.width = u16_at(bytes, 12);
  header.height = u16_at(bytes, 14);
  header.pixel_depth = bytes[16];
  header.descriptor = bytes[17];
  return header;
}

std::optional<TgaHeader> read_tga_header(std::FILE* image) {
  std::array<std::uint8_t, kTgaHeaderSize> bytes;
  if (std::fread(bytes.data(), 1, bytes.size(), image) != bytes.size()) return std::nullopt;
  return decode_tga_header(bytes);
}

PixelRead read_tga_pixels(std::FILE* image, const TgaHeader& header, std::size_t stride,
                          std::span<std::uint8_t> frame) {
  if (!skip_to_pixels(image, header)) return PixelRead::failed;
  const std::span<std::uint8_t> packed =
      frame.first(std::size_t{header.width} * header.height * kPixelBytes);
  const std::size_t filled = header.image_type == kTgaRleTrueColour
                                 ? decode_rle(image, packed)
                                 : std::fread(packed.data(), 1, packed.size(), image);
  if (filled < packed.size()) {
    if (std::ferror(image) != 0) return PixelRead::failed;
    std::fill(packed.begin() + static_cast<std::ptrdiff_t>(filled), packed.end(), 0);
  }
  to_bottom_up(packed, header.width, header.height, header.descriptor);
  spread_rows(frame, header.width, header.height, stride);
  return filled < packed.size() ? PixelRead::short_data : PixelRead::complete;
}

}  // namespace reeljoin
