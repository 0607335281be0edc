#include "reeljoin/avi_writer.h"

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <limits>

namespace reeljoin {

namespace {

constexpr std::uint32_t kHasIndexFlag = 0x10;  // main header: the file has "idx1"
constexpr std::uint32_t kKeyFrameFlag = 0x10;  // index entry: the chunk is a key frame
constexpr std::uint32_t kBitsPerPixel = 24;
constexpr std::uint64_t kLargest32 = std::numeric_limits<std::uint32_t>::max();

// The OpenDML pieces.
constexpr std::size_t kListHeaderSize = 12;           // "LIST", size, list type
constexpr std::size_t kPartHeaderSize = 24;           // "RIFF", size, form, then its first list's header
constexpr std::size_t kSuperIndexHeaderSize = 24;     // "indx" body before its entries
constexpr std::size_t kSuperIndexEntrySize = 16;      // one "indx" entry
constexpr std::size_t kStandardIndexHeaderSize = 24;  // "ix00" body before its entries
constexpr std::size_t kStandardIndexEntrySize = 8;    // one "ix00" entry
constexpr std::size_t kExtendedHeaderSize = 248;      // "dmlh" body
constexpr std::uint32_t kOdmlListSize = 4 + kChunkHeaderSize + kExtendedHeaderSize;
constexpr std::uint16_t kIndexOfIndexes = 0;  // bIndexType of "indx"
constexpr std::uint16_t kIndexOfChunks = 1;   // bIndexType of "ix00"
// A standard index entry's size field keeps its top bit for "not a key
// frame", so it counts frames below 2 GiB only.
constexpr std::uint64_t kLargestIndexedFrame = 0x7FFFFFFF;

constexpr std::uint32_t kStreamListSize =
    4 + kChunkHeaderSize + kStreamHeaderSize + kChunkHeaderSize + kStreamFormatSize;
constexpr std::uint32_t kHeaderListSize = 4 + kChunkHeaderSize + kMainHeaderSize + kChunkHeaderSize + kStreamListSize;
static_assert(kStreamListSize == 124 && kHeaderListSize == 200);

// A structure of exactly Size bytes, filled with little-endian fields. The
// structures are built once in a constant expression below, so a field too
// many fails to compile and a field too few fails the static_asserts.
template <std::size_t Size>
struct Fields {
  std::array<std::uint8_t, Size> bytes{};
  std::size_t count = 0;

  constexpr void u8(std::uint32_t value) { bytes[count++] = static_cast<std::uint8_t>(value & 0xFF); }
  constexpr void u16(std::uint32_t value) {
    u8(value);
    u8(value >> 8);
  }
  constexpr void u32(std::uint32_t value) {
    u16(value & 0xFFFF);
    u16(value >> 16);
  }
  constexpr void u64(std::uint64_t value) {
    u32(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
    u32(static_cast<std::uint32_t>(value >> 32));
  }
  constexpr void fourcc(const char (&code)[5]) {
    for (std::size_t i = 0; i < 4; ++i) u8(static_cast<unsigned char>(code[i]));
  }
  template <std::size_t PartSize>
  constexpr void append(const Fields<PartSize>& part) {
    for (std::uint8_t byte : part.bytes) u8(byte);
  }
};

// The numbers of a movie as the 32-bit fields carry them.
struct Layout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t frame_size = 0;  // F
  std::uint32_t frames = 0;      // N
  FrameRate rate;
  std::uint32_t microsecondsPerFrame = 0;
  std::uint32_t maxBytesPerSecond = 0;
  std::uint32_t firstPartFrames = 0;  // N too for a plain movie
};

Layout LayoutOf(const MovieShape& shape, std::uint32_t firstPartFrames) {
  const std::uint64_t frame_size = frame_bytes(shape.width, shape.height);
  return {shape.width,
          shape.height,
          static_cast<std::uint32_t>(frame_size),
          shape.frames,
          shape.rate,
          static_cast<std::uint32_t>(MicrosecondsPerFrame(shape.rate)),
          MaxBytesPerSecond(frame_size, shape.rate),
          firstPartFrames};
}

constexpr Fields<kMainHeaderSize> MainHeader(const Layout& m) {
  Fields<kMainHeaderSize> f;
  f.u32(m.microsecondsPerFrame);  // dwMicroSecPerFrame
  f.u32(m.maxBytesPerSecond);     // dwMaxBytesPerSec
  f.u32(0);                       // dwPaddingGranularity
  f.u32(kHasIndexFlag);           // dwFlags
  f.u32(m.firstPartFrames);       // dwTotalFrames, of the first RIFF
  f.u32(0);                       // dwInitialFrames
  f.u32(1);                       // dwStreams
  f.u32(m.frame_size);            // dwSuggestedBufferSize
  f.u32(m.width);                 // dwWidth
  f.u32(m.height);                // dwHeight
  f.u32(0);                       // dwReserved[0]
  f.u32(0);                       // dwReserved[1]
  f.u32(0);                       // dwReserved[2]
  f.u32(0);                       // dwReserved[3]
  return f;
}

constexpr Fields<kStreamHeaderSize> StreamHeader(const Layout& m) {
  Fields<kStreamHeaderSize> f;
  f.fourcc("vids");     // fccType
  f.fourcc("DIB ");     // fccHandler
  f.u32(0);             // dwFlags
  f.u16(0);             // wPriority
  f.u16(0);             // wLanguage
  f.u32(0);             // dwInitialFrames
  f.u32(m.rate.scale);  // dwScale
  f.u32(m.rate.rate);   // dwRate
  f.u32(0);             // dwStart
  f.u32(m.frames);      // dwLength, of the whole stream
  f.u32(m.frame_size);  // dwSuggestedBufferSize
  f.u32(0);             // dwQuality
  f.u32(m.frame_size);  // dwSampleSize
  f.u32(0);             // rcFrame.left
  f.u32(0);             // rcFrame.top
  f.u32(m.width);       // rcFrame.right
  f.u32(m.height);      // rcFrame.bottom
  return f;
}

constexpr Fields<kStreamFormatSize> StreamFormat(const Layout& m) {
  Fields<kStreamFormatSize> f;
  f.u32(kStreamFormatSize);  // biSize
  f.u32(m.width);            // biWidth
  f.u32(m.height);           // biHeight, positive: the bottom row comes first
  f.u16(1);                  // biPlanes
  f.u16(kBitsPerPixel);      // biBitCount
  f.u32(0);                  // biCompression: uncompressed
  f.u32(m.frame_size);       // biSizeImage
  f.u32(0);                  // biXPelsPerMeter
  f.u32(0);                  // biYPelsPerMeter
  f.u32(0);                  // biClrUsed
  f.u32(0);                  // biClrImportant
  return f;
}

constexpr Fields<kChunkHeaderSize> ChunkHeader(const char (&code)[5], std::uint32_t size) {
  Fields<kChunkHeaderSize> f;
  f.fourcc(code);  // chunk id
  f.u32(size);     // chunk size
  return f;
}

constexpr Fields<kListHeaderSize> ListHeader(std::uint32_t size, const char (&type)[5]) {
  Fields<kListHeaderSize> f;
  f.fourcc("LIST");  // list
  f.u32(size);       // list size, from the list type on
  f.fourcc(type);    // list type
  return f;
}

// "RIFF", its size and form, and the header of its first list: the start of
// every RIFF part of a movie.
constexpr Fields<kPartHeaderSize> RiffStart(std::uint32_t riffSize, const char (&form)[5], std::uint32_t list_size,
                                            const char (&list_type)[5]) {
  Fields<kPartHeaderSize> f;
  f.append(ChunkHeader("RIFF", riffSize));     // RIFF and its size
  f.fourcc(form);                              // form type
  f.append(ListHeader(list_size, list_type));  // first list
  return f;
}

// The header from "RIFF" to "hdrl", for a header list of `headerListSize`.
constexpr Fields<kPartHeaderSize> HeaderStart(std::uint32_t riff, std::uint32_t headerListSize) {
  return RiffStart(riff, "AVI ", headerListSize, "hdrl");
}

// "avih" and the main header, "LIST" "strl" for a stream list of
// `streamListSize`, "strh" and the stream header, "strf" and the format.
constexpr Fields<kHeaderListSize - 4> headers_to_format(const Layout& m, std::uint32_t streamListSize) {
  Fields<kHeaderListSize - 4> f;
  f.append(ChunkHeader("avih", kMainHeaderSize));    // main header
  f.append(MainHeader(m));                           // main header body
  f.append(ListHeader(streamListSize, "strl"));      // stream list
  f.append(ChunkHeader("strh", kStreamHeaderSize));  // stream header
  f.append(StreamHeader(m));                         // stream header body
  f.append(ChunkHeader("strf", kStreamFormatSize));  // stream format
  f.append(StreamFormat(m));                         // stream format body
  return f;
}

// The header of a plain movie, "RIFF" to "movi".
constexpr Fields<kAviHeaderSize> AviHeader(const Layout& m) {
  const auto riff = static_cast<std::uint32_t>(RiffSize(m.frame_size, m.frames));
  const std::uint32_t movieListSize = 4 + m.frames * (kChunkHeaderSize + m.frame_size);
  Fields<kAviHeaderSize> f;
  f.append(HeaderStart(riff, kHeaderListSize));     // RIFF "AVI ", LIST "hdrl"
  f.append(headers_to_format(m, kStreamListSize));  // avih, LIST "strl", strh, strf
  f.append(ListHeader(movieListSize, "movi"));      // movie list
  return f;
}

constexpr Fields<kIndexEntrySize> IndexEntry(std::uint32_t chunkOffset, std::uint32_t frame_size) {
  Fields<kIndexEntrySize> f;
  f.fourcc("00db");      // dwChunkId
  f.u32(kKeyFrameFlag);  // dwFlags
  f.u32(chunkOffset);    // dwOffset, counted from the "movi" code
  f.u32(frame_size);     // dwSize
  return f;
}

// "indx" up to its entries: the super index of `entries` entries, `in_use`
// of them pointing at standard indexes.
constexpr Fields<kChunkHeaderSize + kSuperIndexHeaderSize> super_index_header(std::uint32_t entries,
                                                                              std::uint32_t in_use) {
  Fields<kChunkHeaderSize + kSuperIndexHeaderSize> f;
  f.append(ChunkHeader("indx", kSuperIndexHeaderSize + entries * kSuperIndexEntrySize));  // chunk
  f.u16(kSuperIndexEntrySize / 4);                                                        // wLongsPerEntry
  f.u8(0);                                                                                // bIndexSubType
  f.u8(kIndexOfIndexes);                                                                  // bIndexType
  f.u32(in_use);                                                                          // nEntriesInUse
  f.fourcc("00db");                                                                       // dwChunkId
  f.u32(0);                                                                               // dwReserved[0]
  f.u32(0);                                                                               // dwReserved[1]
  f.u32(0);                                                                               // dwReserved[2]
  return f;
}

constexpr Fields<kSuperIndexEntrySize> SuperIndexEntry(std::uint64_t indexAt, std::uint32_t indexSize,
                                                       std::uint32_t frames) {
  Fields<kSuperIndexEntrySize> f;
  f.u64(indexAt);    // qwOffset: the "ix00" chunk in the file
  f.u32(indexSize);  // dwSize: the "ix00" chunk, its header included
  f.u32(frames);     // dwDuration: the frames it indexes
  return f;
}

// "LIST" "odml" with the extended header.
constexpr Fields<kListHeaderSize + kChunkHeaderSize + kExtendedHeaderSize> odml_list(std::uint32_t frames) {
  Fields<kListHeaderSize + kChunkHeaderSize + kExtendedHeaderSize> f;
  f.append(ListHeader(kOdmlListSize, "odml"));                        // extended header list
  f.append(ChunkHeader("dmlh", kExtendedHeaderSize));                 // extended header
  f.u32(frames);                                                      // dwTotalFrames, of the whole movie
  for (std::size_t i = 4; i < kExtendedHeaderSize; i += 4) f.u32(0);  // dwFuture[61]
  return f;
}

// "ix00" up to its entries: the standard index of the `frames` chunks of the
// movie list whose "movi" code stands at `base`.
constexpr Fields<kChunkHeaderSize + kStandardIndexHeaderSize> standard_index_header(std::uint32_t frames,
                                                                                    std::uint64_t base) {
  Fields<kChunkHeaderSize + kStandardIndexHeaderSize> f;
  f.append(ChunkHeader("ix00", kStandardIndexHeaderSize + frames * kStandardIndexEntrySize));  // chunk
  f.u16(kStandardIndexEntrySize / 4);                                                          // wLongsPerEntry
  f.u8(0);                                                                                     // bIndexSubType
  f.u8(kIndexOfChunks);                                                                        // bIndexType
  f.u32(frames);                                                                               // nEntriesInUse
  f.fourcc("00db");                                                                            // dwChunkId
  f.u64(base);                                                                                 // qwBaseOffset
  f.u32(0);                                                                                    // dwReserved
  return f;
}

constexpr Fields<kStandardIndexEntrySize> StandardIndexEntry(std::uint32_t dataOffset, std::uint32_t frame_size) {
  Fields<kStandardIndexEntrySize> f;
  f.u32(dataOffset);  // dwOffset: the chunk's data, counted from qwBaseOffset
  f.u32(frame_size);  // dwSize, top bit clear: a key frame
  return f;
}

constexpr Layout kSample{2, 2, 12, 1, kDefaultFrameRate, 33367, 359, 1};
static_assert(MainHeader(kSample).count == kMainHeaderSize);
static_assert(StreamHeader(kSample).count == kStreamHeaderSize);
static_assert(StreamFormat(kSample).count == kStreamFormatSize);
static_assert(headers_to_format(kSample, kStreamListSize).count == kHeaderListSize - 4);
static_assert(AviHeader(kSample).count == kAviHeaderSize);
static_assert(RiffStart(4, "AVIX", 4, "movi").count == kPartHeaderSize);
static_assert(ChunkHeader("00db", 12).count == kChunkHeaderSize);
static_assert(IndexEntry(4, 12).count == kIndexEntrySize);
static_assert(super_index_header(1, 1).count == kChunkHeaderSize + kSuperIndexHeaderSize);
static_assert(SuperIndexEntry(0, 0, 0).count == kSuperIndexEntrySize);
static_assert(odml_list(1).count == kListHeaderSize + kOdmlListSize - 4);
static_assert(standard_index_header(1, 0).count == kChunkHeaderSize + kStandardIndexHeaderSize);
static_assert(StandardIndexEntry(0, 0).count == kStandardIndexEntrySize);

template <std::size_t Size>
bool put(std::FILE* out, const Fields<Size>& fields) {
  return std::fwrite(fields.bytes.data(), 1, Size, out) == Size;
}

bool seek(std::FILE* out, std::uint64_t offset) {
  return offset <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) &&
         ::fseeko(out, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool SeekEnd(std::FILE* out) { return ::fseeko(out, 0, SEEK_END) == 0; }

// Appends "idx1" for `frames` chunks of `frame_size` bytes that follow the
// "movi" code one after another.
bool PutIdx1(std::FILE* out, std::uint32_t frames, std::uint32_t frame_size) {
  if (!put(out, ChunkHeader("idx1", frames * static_cast<std::uint32_t>(kIndexEntrySize)))) return false;
  // The first chunk stands 4 bytes after the "movi" code; each is 8 + F long.
  std::uint32_t chunkOffset = 4;
  for (std::uint32_t k = 0; k < frames; ++k) {
    if (!put(out, IndexEntry(chunkOffset, frame_size))) return false;
    chunkOffset += static_cast<std::uint32_t>(kChunkHeaderSize) + frame_size;
  }
  return true;
}

// The bytes of an "ix00" chunk of `frames` entries, its header included.
constexpr std::uint64_t StandardIndexSize(std::uint64_t frames) {
  return kChunkHeaderSize + kStandardIndexHeaderSize + frames * kStandardIndexEntrySize;
}

// The size field of a movie list whose "movi" code stands at `base` and
// whose last chunk is the "ix00" of `frames` entries at `indexAt`.
constexpr std::uint32_t MovieListSize(std::uint64_t base, std::uint64_t indexAt, std::uint32_t frames) {
  return static_cast<std::uint32_t>(indexAt - base + StandardIndexSize(frames));
}

// The bytes of an extended movie's header for `parts` super index entries.
constexpr std::uint64_t ExtendedHeaderSize(std::uint64_t parts) {
  return kAviHeaderSize + kChunkHeaderSize + kSuperIndexHeaderSize + parts * kSuperIndexEntrySize + kListHeaderSize +
         kOdmlListSize - 4;
}
static_assert(ExtendedHeaderSize(1) == 548);

// The bytes a part holds besides its frames' chunks: for the first, the
// header, its "ix00" and "idx1"; for a later one, its start and "ix00". A
// frame adds its chunk and one entry in each index.
constexpr std::uint64_t FirstPartOverhead(std::uint64_t headerSize) {
  return headerSize + kChunkHeaderSize + kStandardIndexHeaderSize + kChunkHeaderSize;
}
constexpr std::uint64_t kFirstPartPerFrame = kChunkHeaderSize + kStandardIndexEntrySize + kIndexEntrySize;
constexpr std::uint64_t kLaterPartOverhead = kPartHeaderSize + kChunkHeaderSize + kStandardIndexHeaderSize;
constexpr std::uint64_t kLaterPartPerFrame = kChunkHeaderSize + kStandardIndexEntrySize;

// How many frames of `per_frame` + F bytes fit in a part of `limit` bytes
// after `overhead` bytes: at least one.
std::uint64_t FramesThatFit(std::uint64_t limit, std::uint64_t overhead, std::uint64_t per_frame) {
  return limit > overhead ? std::max<std::uint64_t>(1, (limit - overhead) / per_frame) : 1;
}

}  // namespace

std::optional<MoviePlan> PlanMovie(std::uint64_t frame_size, std::uint32_t frames, std::uint64_t partLimit) {
  if (frame_size > kLargest32) return std::nullopt;
  MoviePlan plan;
  plan.frame_size = frame_size;
  plan.frames = frames;
  plan.firstPartFrames = frames;
  const std::uint64_t plainFixed = RiffSize(0, 0) + kChunkHeaderSize;  // the whole file less its frames
  const std::uint64_t plainPerFrame = frame_size + kChunkHeaderSize + kIndexEntrySize;
  const bool fitsOnePart = partLimit >= plainFixed && frames <= (partLimit - plainFixed) / plainPerFrame;
  if (fitsOnePart) return plan;
  if (frame_size > kLargestIndexedFrame) {
    if (MovieFits(frame_size, frames)) return plan;
    return std::nullopt;
  }

  // The header grows with the number of parts, which shrinks the first part
  // and may ask for one more: settle on the number that holds every frame.
  const std::uint64_t later = FramesThatFit(partLimit, kLaterPartOverhead, frame_size + kLaterPartPerFrame);
  std::uint64_t parts = 1;
  std::uint64_t first = 0;
  for (;;) {
    first = FramesThatFit(partLimit, FirstPartOverhead(ExtendedHeaderSize(parts)), frame_size + kFirstPartPerFrame);
    const std::uint64_t needed = frames <= first ? 1 : 1 + (frames - first + later - 1) / later;
    if (needed <= parts) break;
    parts = needed;
  }
  first = std::min<std::uint64_t>(first, frames);
  const std::uint64_t headerSize = ExtendedHeaderSize(parts);
  // Every RIFF size field, each part holding its most frames, fits in 32 bits.
  const std::uint64_t firstRiff =
      FirstPartOverhead(headerSize) + first * (frame_size + kFirstPartPerFrame) - kChunkHeaderSize;
  const std::uint64_t laterRiff = kLaterPartOverhead +
                                  std::min<std::uint64_t>(later, frames) * (frame_size + kLaterPartPerFrame) -
                                  kChunkHeaderSize;
  if (firstRiff > kLargest32 || laterRiff > kLargest32) return std::nullopt;
  plan.extended = true;
  plan.parts = static_cast<std::uint32_t>(parts);
  plan.firstPartFrames = static_cast<std::uint32_t>(first);
  plan.laterPartFrames = static_cast<std::uint32_t>(std::min<std::uint64_t>(later, kLargest32));
  plan.headerSize = headerSize;
  return plan;
}

AviWriter::AviWriter(std::FILE* out, const MoviePlan& plan, const MovieShape& shape)
    : out_(out), plan_(plan), shape_(shape) {
  shape_.frames = 0;
}

bool AviWriter::begin() {
  if (!seek(out_, 0)) return false;
  std::array<std::uint8_t, 4096> placeholder;
  placeholder.fill('0');
  for (std::uint64_t left = plan_.headerSize; left > 0;) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, placeholder.size()));
    if (std::fwrite(placeholder.data(), 1, size, out_) != size) return false;
    left -= size;
  }
  position_ = plan_.headerSize;
  if (plan_.extended) parts_.push_back(Part{0, 0, 0});
  return true;
}

std::uint32_t AviWriter::PartCapacity() const {
  return parts_.size() == 1 ? plan_.firstPartFrames : plan_.laterPartFrames;
}

bool AviWriter::AddFrame(std::span<const std::uint8_t> pixels) {
  // The header has room for the parts of plan_.frames frames and no more.
  if (shape_.frames >= plan_.frames) return false;
  if (plan_.extended && parts_.back().frames == PartCapacity()) {
    if (!ClosePart()) return false;
    // The part's sizes are known when it is closed; until then its start is
    // a placeholder as the first part's header is.
    parts_.push_back(Part{position_, 0, 0});
    if (!put(out_, RiffStart(0, "AVIX", 0, "movi"))) return false;
    position_ += kPartHeaderSize;
  }
  const auto size = static_cast<std::uint32_t>(pixels.size());
  if (!put(out_, ChunkHeader("00db", size))) return false;
  if (!pixels.empty() && std::fwrite(pixels.data(), 1, pixels.size(), out_) != pixels.size()) return false;
  position_ += kChunkHeaderSize + pixels.size();
  ++shape_.frames;
  if (plan_.extended) ++parts_.back().frames;
  return true;
}

// Ends the movie list of the part being written with its "ix00", the first
// part with "idx1" too, and gives a later part its sizes.
bool AviWriter::ClosePart() {
  Part& part = parts_.back();
  const bool first = parts_.size() == 1;
  const std::uint64_t base = first ? plan_.headerSize - 4 : part.start + kPartHeaderSize - 4;
  const auto frame_size = static_cast<std::uint32_t>(plan_.frame_size);
  part.indexAt = position_;
  if (!put(out_, standard_index_header(part.frames, base))) return false;
  // The first chunk's data stands 12 bytes after the "movi" code.
  std::uint32_t dataOffset = 4 + kChunkHeaderSize;
  for (std::uint32_t k = 0; k < part.frames; ++k) {
    if (!put(out_, StandardIndexEntry(dataOffset, frame_size))) return false;
    dataOffset += static_cast<std::uint32_t>(kChunkHeaderSize) + frame_size;
  }
  position_ += StandardIndexSize(part.frames);
  if (first) {
    position_ += kChunkHeaderSize + part.frames * kIndexEntrySize;
    return PutIdx1(out_, part.frames, frame_size);
  }
  const auto riff = static_cast<std::uint32_t>(position_ - part.start - kChunkHeaderSize);
  const std::uint32_t movieList = MovieListSize(base, part.indexAt, part.frames);
  return seek(out_, part.start) && put(out_, RiffStart(riff, "AVIX", movieList, "movi")) && SeekEnd(out_);
}

bool AviWriter::finish() {
  if (!plan_.extended) {
    const Layout m = LayoutOf(shape_, shape_.frames);
    return seek(out_, 0) && put(out_, AviHeader(m)) && SeekEnd(out_) && PutIdx1(out_, m.frames, m.frame_size);
  }
  if (!ClosePart()) return false;
  const Part& first = parts_.front();
  const Layout m = LayoutOf(shape_, first.frames);
  const std::uint64_t firstEnd = parts_.size() > 1 ? parts_[1].start : position_;
  const std::uint32_t entries = plan_.parts;
  const auto riff = static_cast<std::uint32_t>(firstEnd - kChunkHeaderSize);
  const std::uint32_t streamListSize =
      kStreamListSize +
      static_cast<std::uint32_t>(kChunkHeaderSize + kSuperIndexHeaderSize + entries * kSuperIndexEntrySize);
  const std::uint32_t headerListSize =
      kHeaderListSize + (streamListSize - kStreamListSize) + kListHeaderSize + kOdmlListSize - 4;
  const std::uint32_t movieList = MovieListSize(plan_.headerSize - 4, first.indexAt, first.frames);
  if (!seek(out_, 0) || !put(out_, HeaderStart(riff, headerListSize)) ||
      !put(out_, headers_to_format(m, streamListSize)) ||
      !put(out_, super_index_header(entries, static_cast<std::uint32_t>(parts_.size())))) {
    return false;
  }
  for (std::uint32_t k = 0; k < entries; ++k) {
    const Part part = k < parts_.size() ? parts_[k] : Part{};
    const std::uint32_t indexSize = part.indexAt == 0 ? 0 : static_cast<std::uint32_t>(StandardIndexSize(part.frames));
    if (!put(out_, SuperIndexEntry(part.indexAt, indexSize, part.frames))) return false;
  }
  return put(out_, odml_list(shape_.frames)) && put(out_, ListHeader(movieList, "movi")) && SeekEnd(out_);
}

}  // namespace reeljoin
