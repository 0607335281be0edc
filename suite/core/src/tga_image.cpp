#include "suite/tga_image.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace suite {

namespace {

constexpr std::size_t kFramePixelBytes = 3;
constexpr std::uint8_t kRightToLeft = 0x10;  // descriptor bit 4
constexpr std::uint8_t kTopDown = 0x20;      // descriptor bit 5
constexpr unsigned kRunPacket = 0x80;        // packet header: one pixel repeated
constexpr unsigned kPacketCount = 0x7F;      // packet header: pixels less one

std::uint16_t U16At(std::span<const std::uint8_t, kTgaHeaderSize> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::size_t StoredPixelBytes(const TgaHeader& header) { return header.pixelDepth / 8U; }

std::uint64_t BytesBeforePixels(const TgaHeader& header) {
  std::uint64_t skip = header.idLength;
  if (header.colourMapType == 1) {
    skip += std::uint64_t{header.colourMapLength} * ((header.colourMapEntryBits + 7U) / 8U);
  }
  return skip;
}

// The pixel data in file order, handed out one image row at a time, each
// row as 3-byte pixels. Raw data is copied; run-length packets are expanded,
// a packet's state kept across rows, since packets may cross them. Once the
// data ends, the rest stays zero.
class PixelSource {
 public:
  PixelSource(std::span<const std::uint8_t> data, std::size_t stored, bool run_length)
      : data_(data), stored_(stored), run_length_(run_length) {}

  // Fills `row` (a whole number of 3-byte pixels) and answers whether every
  // byte of it was in the data; the bytes that were not are zero.
  bool Fill(std::span<std::uint8_t> row) {
    std::size_t at = run_length_ ? FillPackets(row) : FillRaw(row);
    if (at == row.size()) return true;
    std::memset(row.data() + at, 0, row.size() - at);
    return false;
  }

 private:
  std::size_t FillRaw(std::span<std::uint8_t> row) { return CopyPixels(row.data(), row.size() / kFramePixelBytes); }

  // Copies `pixels` stored pixels from the data to `to`, dropping the bytes
  // after the third of each; answers the frame bytes filled, which ends on a
  // partial pixel when the data does.
  std::size_t CopyPixels(std::uint8_t* to, std::size_t pixels) {
    const std::size_t left = data_.size() - pos_;
    if (left == 0) return 0;  // the data may be empty, and then hold no pointer at all
    if (stored_ == kFramePixelBytes) {
      const std::size_t bytes = std::min(pixels * kFramePixelBytes, left);
      std::memcpy(to, data_.data() + pos_, bytes);
      pos_ += bytes;
      return bytes;
    }
    // Four bytes a pixel, alpha included, the alpha overwritten by the next
    // pixel; the last pixel gets its three colour bytes only.
    const std::size_t whole = std::min(pixels, left / stored_);
    const std::uint8_t* from = data_.data() + pos_;
    for (std::size_t i = 0; i + 1 < whole; ++i) std::memcpy(to + i * kFramePixelBytes, from + i * stored_, stored_);
    if (whole > 0) std::memcpy(to + (whole - 1) * kFramePixelBytes, from + (whole - 1) * stored_, kFramePixelBytes);
    pos_ += whole * stored_;
    std::size_t filled = whole * kFramePixelBytes;
    if (whole < pixels) {
      // The data ends inside this pixel: its first bytes are all there is.
      const std::size_t bytes = std::min(data_.size() - pos_, kFramePixelBytes);
      std::memcpy(to + filled, data_.data() + pos_, bytes);
      pos_ = data_.size();
      filled += bytes;
    }
    return filled;
  }

  std::size_t FillPackets(std::span<std::uint8_t> row) {
    const std::size_t pixels = row.size() / kFramePixelBytes;
    std::size_t done = 0;
    while (done < pixels) {
      if (left_in_packet_ == 0 && !StartPacket()) return done * kFramePixelBytes;
      const std::size_t count = std::min(left_in_packet_, pixels - done);
      std::uint8_t* const to = row.data() + done * kFramePixelBytes;
      if (run_) {
        RepeatPixel(to, count, row.size() - done * kFramePixelBytes);
      } else {
        const std::size_t filled = CopyPixels(to, count);
        if (filled < count * kFramePixelBytes) return done * kFramePixelBytes + filled;
      }
      done += count;
      left_in_packet_ -= count;
    }
    return row.size();
  }

  // Writes the run's pixel `count` (at least 1) times from `to`, with `room`
  // bytes from `to` to the end of the row. Where the room allows, whole
  // blocks of eight pixels (24 bytes), at least two, past the run's end: the
  // bytes after it are the row's next pixels, which the next packets (or
  // the zeroing of a short image) write over, and a store count that hardly
  // depends on the run's length is what keeps a series of short runs from
  // paying a mispredicted branch or two each. Near the row's end, blocks
  // while eight fit and then one pixel a store, each store four bytes wide
  // and its fourth overwritten by the next pixel; the last pixel gets
  // exactly three, so nothing after the run is touched.
  void RepeatPixel(std::uint8_t* to, std::size_t count, std::size_t room) const {
    constexpr std::size_t kBlockPixels = 8;
    constexpr std::size_t kBlockBytes = kBlockPixels * kFramePixelBytes;
    if constexpr (std::endian::native == std::endian::little) {
      // The 24 bytes as three 64-bit words built in registers and stored
      // one by one: a block assembled in memory from 3-byte pieces would
      // stall every load of it.
      const std::uint64_t p = run_pixel_[0] | (run_pixel_[1] << 8U) | (std::uint64_t{run_pixel_[2]} << 16U);
      const std::uint64_t word0 = p | (p << 24U) | (p << 48U);                       // bytes 0-7
      const std::uint64_t word1 = (p >> 16U) | (p << 8U) | (p << 32U) | (p << 56U);  // bytes 8-15
      const std::uint64_t word2 = (p >> 8U) | (p << 16U) | (p << 40U);               // bytes 16-23
      constexpr std::size_t kWord = sizeof word0;
      static_assert(3 * kWord == kBlockBytes);
      const auto StoreBlock = [&](std::uint8_t* at) {
        std::memcpy(at, &word0, kWord);
        std::memcpy(at + kWord, &word1, kWord);
        std::memcpy(at + 2 * kWord, &word2, kWord);
      };
      const std::size_t blocks = std::max<std::size_t>(2, (count + kBlockPixels - 1) / kBlockPixels);
      if (blocks * kBlockBytes <= room) {
        StoreBlock(to);
        StoreBlock(to + kBlockBytes);
        for (std::size_t b = 2; b < blocks; ++b) StoreBlock(to + b * kBlockBytes);
        return;
      }
      for (; count >= kBlockPixels; count -= kBlockPixels, to += kBlockBytes) StoreBlock(to);
      if (count == 0) return;
    }
    const std::uint8_t wide[4] = {run_pixel_[0], run_pixel_[1], run_pixel_[2], 0};
    for (std::size_t i = 0; i + 1 < count; ++i) std::memcpy(to + i * kFramePixelBytes, wide, sizeof wide);
    std::memcpy(to + (count - 1) * kFramePixelBytes, run_pixel_, kFramePixelBytes);
  }

  // Reads the next packet header, and a run packet's pixel; false when the
  // data ends before them.
  bool StartPacket() {
    if (pos_ >= data_.size()) return false;
    const unsigned packet = data_[pos_++];
    left_in_packet_ = (packet & kPacketCount) + 1;
    run_ = (packet & kRunPacket) != 0;
    if (!run_) return true;
    if (data_.size() - pos_ < stored_) {
      pos_ = data_.size();
      return false;
    }
    std::memcpy(run_pixel_, data_.data() + pos_, kFramePixelBytes);
    pos_ += stored_;
    return true;
  }

  std::span<const std::uint8_t> data_;
  std::size_t stored_;  // bytes a pixel in the file
  bool run_length_;
  std::size_t pos_ = 0;
  std::size_t left_in_packet_ = 0;
  bool run_ = false;
  std::uint8_t run_pixel_[kFramePixelBytes] = {};
};

void ReversePixels(std::span<std::uint8_t> row) {
  const std::size_t pixels = row.size() / kFramePixelBytes;
  for (std::size_t x = 0; x < pixels / 2; ++x) {
    std::swap_ranges(row.data() + x * kFramePixelBytes, row.data() + (x + 1) * kFramePixelBytes,
                     row.data() + (pixels - 1 - x) * kFramePixelBytes);
  }
}

}  // namespace

TgaHeader DecodeTgaHeader(std::span<const std::uint8_t, kTgaHeaderSize> bytes) {
  TgaHeader header;
  header.idLength = bytes[0];
  header.colourMapType = bytes[1];
  header.imageType = bytes[2];
  header.colourMapLength = U16At(bytes, 5);
  header.colourMapEntryBits = bytes[7];
  header.width = U16At(bytes, 12);
  header.height = U16At(bytes, 14);
  header.pixelDepth = bytes[16];
  header.descriptor = bytes[17];
  return header;
}

bool TgaDepthSupported(const TgaHeader& header) { return header.pixelDepth == 24 || header.pixelDepth == 32; }

std::uint64_t TgaDataLimit(const TgaHeader& header) {
  const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
  const std::uint64_t packet_bytes = header.imageType == kTgaRleTrueColour ? 1 : 0;
  return BytesBeforePixels(header) + pixels * (StoredPixelBytes(header) + packet_bytes);
}

PixelRead DecodeTgaPixels(const TgaHeader& header, std::span<const std::uint8_t> data, std::size_t stride,
                          std::span<std::uint8_t> frame) {
  const std::size_t skip = static_cast<std::size_t>(std::min<std::uint64_t>(BytesBeforePixels(header), data.size()));
  PixelSource source(data.subspan(skip), StoredPixelBytes(header), header.imageType == kTgaRleTrueColour);
  const std::size_t row_bytes = std::size_t{header.width} * kFramePixelBytes;
  const bool top_down = (header.descriptor & kTopDown) != 0;
  bool complete = true;
  // File rows come in the image's order; each goes straight to its place in
  // the bottom-up frame.
  for (std::size_t r = 0; r < header.height; ++r) {
    const std::size_t frame_row = top_down ? header.height - 1 - r : r;
    const std::span<std::uint8_t> row = frame.subspan(frame_row * stride, stride);
    complete = source.Fill(row.first(row_bytes)) && complete;
    if ((header.descriptor & kRightToLeft) != 0) ReversePixels(row.first(row_bytes));
    std::memset(row.data() + row_bytes, 0, stride - row_bytes);
  }
  return complete ? PixelRead::Complete : PixelRead::ShortData;
}

std::unique_ptr<std::uint8_t[]> ReadTgaFrame(std::FILE* file, std::uint32_t width, std::uint32_t height,
                                             std::uint64_t dataBytes) {
  std::uint8_t header_bytes[kTgaHeaderSize];
  if (std::fread(header_bytes, 1, kTgaHeaderSize, file) != kTgaHeaderSize) return nullptr;
  const TgaHeader header = DecodeTgaHeader(std::span<const std::uint8_t, kTgaHeaderSize>(header_bytes));
  if ((header.imageType != kTgaRawTrueColour && header.imageType != kTgaRleTrueColour) || !TgaDepthSupported(header) ||
      header.width != width || header.height != height || width == 0 || height == 0) {
    return nullptr;
  }
  // Both sizes are below 2^32 here: the sides are 16-bit numbers.
  const std::size_t stride = std::size_t{width} * kFramePixelBytes;
  const std::size_t frame_bytes = stride * height;
  const auto data_bytes = static_cast<std::size_t>(std::min(dataBytes, TgaDataLimit(header)));
  std::unique_ptr<std::uint8_t[]> frame(new (std::nothrow) std::uint8_t[frame_bytes]);
  const std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[std::max<std::size_t>(data_bytes, 1)]);
  if (!frame || !data || std::fread(data.get(), 1, data_bytes, file) != data_bytes) return nullptr;
  if (DecodeTgaPixels(header, {data.get(), data_bytes}, stride, {frame.get(), frame_bytes}) != PixelRead::Complete) {
    return nullptr;
  }
  return frame;
}

bool TgaDecodesWhole(std::FILE* file, std::uint32_t width, std::uint32_t height, std::uint64_t dataBytes) {
  return ReadTgaFrame(file, width, height, dataBytes) != nullptr;
}

}  // namespace suite
