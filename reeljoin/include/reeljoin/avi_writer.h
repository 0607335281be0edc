#pragma once

// The movie file: an uncompressed AVI (RIFF form "AVI ") with one video
// stream of 24-bit bottom-up frames at the movie's frame rate, one "00db"
// chunk per frame and an "idx1" index. It is written front to back and fixed
// up at the end:
//
//   write_placeholder   232 bytes of '0' where the header will stand
//   write_frame_chunk   one chunk per frame, in series order
//   write_avi_header    the real 232-byte header over the placeholder
//   write_index         the index at the end of the file
//
// Every operation answers false when a seek or write on `out` failed; the
// file is then unusable and the caller abandons it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "reeljoin/frame_rate.h"

namespace reeljoin {

inline constexpr std::size_t kAviHeaderSize = 232;    // everything before the first chunk
inline constexpr std::size_t kMainHeaderSize = 56;    // "avih" body
inline constexpr std::size_t kStreamHeaderSize = 64;  // "strh" body, 32-bit frame rectangle
inline constexpr std::size_t kStreamFormatSize = 40;  // "strf" body, a DIB bitmap info header
inline constexpr std::size_t kIndexEntrySize = 16;    // one "idx1" entry
inline constexpr std::size_t kChunkHeaderSize = 8;    // four-character code and size

// Every frame of a movie is width x height pixels of three bytes, stored as a
// bottom-up DIB: each row padded with zero bytes to a multiple of four. The
// frames follow one another at `rate`.
struct MovieShape {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t frames = 0;
  FrameRate rate = kDefaultFrameRate;
};

// The bytes of one row of a frame: three a pixel, padded to a multiple of
// four, as every DIB decoder reads an uncompressed 24-bit bitmap.
constexpr std::uint64_t row_stride(std::uint32_t width) {
  return (3ULL * width + 3) & ~3ULL;
}

// F, the bytes of one frame: row_stride(width) x height. For a width that is
// a multiple of four this is 3 x width x height. Below 2^64 for any two
// 32-bit numbers, so the caller can compare it with the limits of the file.
constexpr std::uint64_t frame_bytes(std::uint32_t width, std::uint32_t height) {
  return row_stride(width) * height;
}

// The RIFF size field of a complete movie: the file length less the 8 bytes
// of "RIFF" and the field itself.
constexpr std::uint64_t riff_size(std::uint64_t frame_size, std::uint64_t frames) {
  return kAviHeaderSize - kChunkHeaderSize + frames * (kChunkHeaderSize + frame_size) +
         kChunkHeaderSize + frames * kIndexEntrySize;
}

// Whether a movie of `frames` frames of `frame_size` bytes can be written:
// every size field (chunk, movie list, index, RIFF) fits in 32 bits. The RIFF
// size is the largest of them, so it decides.
constexpr bool movie_fits(std::uint64_t frame_size, std::uint64_t frames) {
  constexpr std::uint64_t kLargest = 0xFFFFFFFFULL;
  constexpr std::uint64_t kFixed = riff_size(0, 0);
  constexpr std::uint64_t kPerFrame = kChunkHeaderSize + kIndexEntrySize;
  return frame_size <= kLargest && frames <= (kLargest - kFixed) / (frame_size + kPerFrame);
}

// Writes kAviHeaderSize bytes of '0' at the start of `out`, where
// write_avi_header later puts the header, leaving `out` positioned after
// them. `out` must be open for writing and seeking, in binary mode.
// Returns false when the seek or the write failed.
bool write_placeholder(std::FILE* out);

// Appends one "00db" chunk carrying `pixels` as they stand at the current
// position of `out`. The caller passes frames of frame_bytes(width, height)
// bytes; such a frame is always of even size, so no chunk needs a filler
// byte. Returns false when the write failed; part of the chunk may then
// stand in the file.
bool write_frame_chunk(std::FILE* out, std::span<const std::uint8_t> pixels);

// Writes the real header over the placeholder at the start of `out`, for
// `shape.frames` frames of `shape`'s size. The caller must have checked
// movie_fits(frame_bytes(width, height), frames). Returns false when the
// seek or the write failed.
bool write_avi_header(std::FILE* out, const MovieShape& shape);

// Appends the "idx1" index of `shape.frames` chunks of one size each at the
// end of `out`; every chunk is marked a key frame. The shape must satisfy
// movie_fits. Returns false when the seek or a write failed.
bool write_index(std::FILE* out, const MovieShape& shape);

}  // namespace reeljoin
