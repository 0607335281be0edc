#pragma once

// The movie file: an uncompressed AVI with one video stream of 24-bit
// bottom-up frames at the movie's frame rate, one "00db" chunk per frame,
// every frame a key frame. It is written front to back and fixed up at the
// end: a placeholder of '0' bytes where the header will stand, the frame
// chunks in series order, the indexes, then the real header over the
// placeholder.
//
// A movie whose one RIFF fits in the part limit (1 GiB) is the plain AVI it
// has always been, 232 header bytes and all:
//
//   RIFF 'AVI ' { LIST hdrl { avih, LIST strl { strh, strf } },
//                 LIST movi { 00db ... }, idx1 }
//
// A longer one is an AVI 2.0 (OpenDML) file, whose RIFF parts each stay
// within the limit (a frame too large for it gets a part of its own):
//
//   RIFF 'AVI ' { LIST hdrl { avih, LIST strl { strh, strf, indx },
//                             LIST odml { dmlh } },
//                 LIST movi { 00db ..., ix00 }, idx1 }
//   RIFF 'AVIX' { LIST movi { 00db ..., ix00 } }   ...one per further part
//
// "dmlh" carries the total frame count and "strh" the stream's length; "avih"
// and "idx1" describe the first RIFF alone, for readers that know no more;
// the super index "indx" points at one standard index "ix00" per movie list.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "reeljoin/frame_rate.h"

namespace reeljoin {

inline constexpr std::size_t kAviHeaderSize = 232;    // a plain movie's bytes before the first chunk
inline constexpr std::size_t kMainHeaderSize = 56;    // "avih" body
inline constexpr std::size_t kStreamHeaderSize = 64;  // "strh" body, 32-bit frame rectangle
inline constexpr std::size_t kStreamFormatSize = 40;  // "strf" body, a DIB bitmap info header
inline constexpr std::size_t kIndexEntrySize = 16;    // one "idx1" entry
inline constexpr std::size_t kChunkHeaderSize = 8;    // four-character code and size

// The size a RIFF part may reach before the movie continues in another.
inline constexpr std::uint64_t kRiffPartLimit = std::uint64_t{1} << 30;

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
constexpr std::uint64_t row_stride(std::uint32_t width) { return (3ULL * width + 3) & ~3ULL; }

// The largest width or height a movie takes, 2^31 - 1 (PNG's own largest).
// A row of such a width is below 2^33 bytes, so a frame of such sides is
// below 2^64 bytes; beyond it the product can wrap (2^32 - 1 squared does).
inline constexpr std::uint32_t kLargestSide = 0x7FFFFFFF;

// Whether both sides are at most kLargestSide, so that frame_bytes is exact.
constexpr bool SidesFit(std::uint32_t width, std::uint32_t height) {
  return width <= kLargestSide && height <= kLargestSide;
}

// F, the bytes of one frame: row_stride(width) x height. For a width that is
// a multiple of four this is 3 x width x height. Exact, below 2^64, for sides
// that SidesFit takes, so the caller can compare it with the limits of the
// file; the caller asks SidesFit first.
constexpr std::uint64_t frame_bytes(std::uint32_t width, std::uint32_t height) { return row_stride(width) * height; }

// The RIFF size field of a complete plain movie: the file length less the 8
// bytes of "RIFF" and the field itself. `frames` x `frame_size` must not
// overflow; MovieFits asks without that condition.
constexpr std::uint64_t RiffSize(std::uint64_t frame_size, std::uint64_t frames) {
  return kAviHeaderSize - kChunkHeaderSize + frames * (kChunkHeaderSize + frame_size) + kChunkHeaderSize +
         frames * kIndexEntrySize;
}

// Whether a plain movie of `frames` frames of `frame_size` bytes can be
// written: every size field (chunk, movie list, index, RIFF) fits in 32 bits.
// The RIFF size is the largest of them, so it decides.
constexpr bool MovieFits(std::uint64_t frame_size, std::uint64_t frames) {
  constexpr std::uint64_t kLargest = 0xFFFFFFFFULL;
  constexpr std::uint64_t kFixed = RiffSize(0, 0);
  constexpr std::uint64_t kPerFrame = kChunkHeaderSize + kIndexEntrySize;
  return frame_size <= kLargest && frames <= (kLargest - kFixed) / (frame_size + kPerFrame);
}

// How a movie of up to `frames` frames is laid out.
struct MoviePlan {
  std::uint64_t frame_size = 0;               // F
  std::uint32_t frames = 0;                   // the most frames the movie may get
  bool extended = false;                      // an OpenDML movie of RIFF parts
  std::uint32_t parts = 1;                    // RIFF parts for `frames` frames; entries of "indx"
  std::uint32_t firstPartFrames = 0;          // frames the first RIFF holds at most
  std::uint32_t laterPartFrames = 0;          // frames each "AVIX" part holds at most
  std::uint64_t headerSize = kAviHeaderSize;  // bytes before the first chunk
};

// Plans a movie of up to `frames` frames of `frame_size` bytes whose RIFF
// parts stay within `partLimit` bytes (lowered only by tests). A movie that
// fits one part is plain; a longer one extended, with as many frames in each
// part as fit and at least one. A frame of 2 GiB or more cannot be counted
// in an OpenDML index (its size field keeps the top bit as a flag): such a
// movie stays plain as long as that fits the 32-bit sizes.
//
// Answers nothing when no AVI file can hold the movie: a frame larger than
// 4 GiB, or a plain movie past 4 GiB of such large frames.
std::optional<MoviePlan> PlanMovie(std::uint64_t frame_size, std::uint32_t frames,
                                   std::uint64_t partLimit = kRiffPartLimit);

// Writes one movie to `out`. Use: begin, AddFrame for each frame in series
// order, finish. Every operation answers false when a seek or write on `out`
// failed; the file is then unusable and the caller abandons it.
class AviWriter {
 public:
  // `out` must be open for binary writing and seeking, and stays the
  // caller's; `plan` must come from PlanMovie for frames of `shape`'s size,
  // and `shape`'s rate must fit them (suite::BytesPerSecond).
  AviWriter(std::FILE* out, const MoviePlan& plan, const MovieShape& shape);

  // Writes the placeholder, plan.headerSize bytes of '0', at the start of
  // `out`, leaving it positioned after them.
  bool begin();

  // Appends one "00db" chunk carrying `pixels` (plan.frame_size bytes) as
  // they stand, first closing the current RIFF part when the frame would
  // pass the part limit. At most plan.frames calls: the header has room for
  // no more parts, so a further call answers false and writes nothing. A
  // frame of padded rows is always of even size, so no chunk needs a filler
  // byte.
  bool AddFrame(std::span<const std::uint8_t> pixels);

  // Writes the indexes and the header for the frames added (at least one).
  // The file is then complete; call it once.
  bool finish();

 private:
  // One RIFF part of an extended movie, as it is written.
  struct Part {
    std::uint64_t start = 0;    // file offset of its "RIFF"
    std::uint64_t indexAt = 0;  // file offset of its "ix00"
    std::uint32_t frames = 0;
  };

  bool ClosePart();
  std::uint32_t PartCapacity() const;

  std::FILE* out_;
  MoviePlan plan_;
  MovieShape shape_;
  std::vector<Part> parts_;     // of an extended movie; the last one is being written
  std::uint64_t position_ = 0;  // where the next chunk goes
};

}  // namespace reeljoin
