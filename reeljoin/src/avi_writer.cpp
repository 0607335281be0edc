#include "reeljoin/avi_writer.h"

#include <array>

namespace reeljoin {

namespace {

constexpr std::uint32_t kHasIndexFlag = 0x10;  // main header: the file has "idx1"
constexpr std::uint32_t kKeyFrameFlag = 0x10;  // index entry: the chunk is a key frame
constexpr std::uint32_t kBitsPerPixel = 24;

constexpr std::uint32_t kStreamListSize =
    4 + kChunkHeaderSize + kStreamHeaderSize + kChunkHeaderSize + kStreamFormatSize;
constexpr std::uint32_t kHeaderListSize =
    4 + kChunkHeaderSize + kMainHeaderSize + kChunkHeaderSize + kStreamListSize;
static_assert(kStreamListSize == 124 && kHeaderListSize == 200);

// A structure of exactly Size bytes, filled with little-endian fields. The
// structures are built once in a constant expression below, so a field too
// many fails to compile and a field too few fails the static_asserts.
template <std::size_t Size>
struct Fields {
  std::array<std::uint8_t, Size> bytes{};
  std::size_t count = 0;

  constexpr void u8(std::uint32_t value) {
    bytes[count++] = static_cast<std::uint8_t>(value & 0xFF);
  }
  constexpr void u16(std::uint32_t value) {
    u8(value);
    u8(value >> 8);
  }
  constexpr void u32(std::uint32_t value) {
    u16(value & 0xFFFF);
    u16(value >> 16);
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
  std::uint32_t microseconds_per_frame = 0;
  std::uint32_t max_bytes_per_second = 0;
};

Layout layout_of(const MovieShape& shape) {
  const std::uint64_t frame_size = frame_bytes(shape.width, shape.height);
  return {shape.width,
          shape.height,
          static_cast<std::uint32_t>(frame_size),
          shape.frames,
          shape.rate,
          static_cast<std::uint32_t>(microseconds_per_frame(shape.rate)),
          max_bytes_per_second(frame_size, shape.rate)};
}

constexpr Fields<kMainHeaderSize> main_header(const Layout& m) {
  Fields<kMainHeaderSize> f;
  f.u32(m.microseconds_per_frame);            // dwMicroSecPerFrame
  f.u32(m.max_bytes_per_second);              // dwMaxBytesPerSec
  f.u32(0);                                   // dwPaddingGranularity
  f.u32(kHasIndexFlag);                       // dwFlags
  f.u32(m.frames);                            // dwTotalFrames
  f.u32(0);                                   // dwInitialFrames
  f.u32(1);                                   // dwStreams
  f.u32(m.frame_size);                        // dwSuggestedBufferSize
  f.u32(m.width);                             // dwWidth
  f.u32(m.height);                            // dwHeight
  f.u32(0);                                   // dwReserved[0]
  f.u32(0);                                   // dwReserved[1]
  f.u32(0);                                   // dwReserved[2]
  f.u32(0);                                   // dwReserved[3]
  return f;
}

constexpr Fields<kStreamHeaderSize> stream_header(const Layout& m) {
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
  f.u32(m.frames);      // dwLength
  f.u32(m.frame_size);  // dwSuggestedBufferSize
  f.u32(0);             // dwQuality
  f.u32(m.frame_size);  // dwSampleSize
  f.u32(0);             // rcFrame.left
  f.u32(0);             // rcFrame.top
  f.u32(m.width);       // rcFrame.right
  f.u32(m.height);      // rcFrame.bottom
  return f;
}

constexpr Fields<kStreamFormatSize> stream_format(const Layout& m) {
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

constexpr Fields<kAviHeaderSize> avi_header(const Layout& m) {
  const auto riff = static_cast<std::uint32_t>(riff_size(m.frame_size, m.frames));
  const std::uint32_t movie_list_size = 4 + m.frames * (kChunkHeaderSize + m.frame_size);
  Fields<kAviHeaderSize> f;
  f.fourcc("RIFF");             // RIFF
  f.u32(riff);                  // RIFF size
  f.fourcc("AVI ");             // form type
  f.fourcc("LIST");             // header list
  f.u32(kHeaderListSize);       // header list size
  f.fourcc("hdrl");             // header list type
  f.fourcc("avih");             // main header
  f.u32(kMainHeaderSize);       // main header size
  f.append(main_header(m));     // main header body
  f.fourcc("LIST");             // stream list
  f.u32(kStreamListSize);       // stream list size
  f.fourcc("strl");             // stream list type
  f.fourcc("strh");             // stream header
  f.u32(kStreamHeaderSize);     // stream header size
  f.append(stream_header(m));   // stream header body
  f.fourcc("strf");             // stream format
  f.u32(kStreamFormatSize);     // stream format size
  f.append(stream_format(m));   // stream format body
  f.fourcc("LIST");             // movie list
  f.u32(movie_list_size);       // movie list size
  f.fourcc("movi");             // movie list type
  return f;
}

constexpr Fields<kChunkHeaderSize> chunk_header(const char (&code)[5], std::uint32_t size) {
  Fields<kChunkHeaderSize> f;
  f.fourcc(code);  // chunk id
  f.u32(size);     // chunk size
  return f;
}

constexpr Fields<kIndexEntrySize> index_entry(std::uint32_t chunk_offset,
                                              std::uint32_t frame_size) {
  Fields<kIndexEntrySize> f;
  f.fourcc("00db");      // dwChunkId
  f.u32(kKeyFrameFlag);  // dwFlags
  f.u32(chunk_offset);   // dwOffset, counted from the "movi" code
  f.u32(frame_size);     // dwSize
  return f;
}

constexpr Layout kSample{2, 2, 12, 1, kDefaultFrameRate, 33367, 359};
static_assert(main_header(kSample).count == kMainHeaderSize);
static_assert(stream_header(kSample).count == kStreamHeaderSize);
static_assert(stream_format(kSample).count == kStreamFormatSize);
static_assert(avi_header(kSample).count == kAviHeaderSize);
static_assert(chunk_header("00db", 12).count == kChunkHeaderSize);
static_assert(index_entry(4, 12).count == kIndexEntrySize);

template <std::size_t Size>
bool put(std::FILE* out, const Fields<Size>& fields) {
  return std::fwrite(fields.bytes.data(), 1, Size, out) == Size;
}

}  // namespace

bool write_placeholder(std::FILE* out) {
  std::array<std::uint8_t, kAviHeaderSize> placeholder;
  placeholder.fill('0');
  return std::fseek(out, 0, SEEK_SET) == 0 &&
         std::fwrite(placeholder.data(), 1, placeholder.size(), out) == placeholder.size();
}

bool write_frame_chunk(std::FILE* out, std::span<const std::uint8_t> pixels) {
  if (!put(out, chunk_header("00db", static_cast<std::uint32_t>(pixels.size())))) return false;
  return pixels.empty() || std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
}

bool write_avi_header(std::FILE* out, const MovieShape& shape) {
  return std::fseek(out, 0, SEEK_SET) == 0 && put(out, avi_header(layout_of(shape)));
}

bool write_index(std::FILE* out, const MovieShape& shape) {
  const Layout m = layout_of(shape);
  if (std::fseek(out, 0, SEEK_END) != 0) return false;
  if (!put(out, chunk_header("idx1", m.frames * static_cast<std::uint32_t>(kIndexEntrySize)))) {
    return false;
  }
  // The first chunk stands 4 bytes after the "movi" code; each is 8 + F long.
  std::uint32_t chunk_offset = 4;
  for (std::uint32_t k = 0; k < m.frames; ++k) {
    if (!put(out, index_entry(chunk_offset, m.frame_size))) return false;
    chunk_offset += static_cast<std::uint32_t>(kChunkHeaderSize) + m.frame_size;
  }
  return true;
}

}  // namespace reeljoin
