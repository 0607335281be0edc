/*
 * Decides whether an image file is whole, of the wanted kind and of the wanted size. Fixed bytes
 * at both ends and the size fields are compared first, so a file that was cut off is usually
 * refused without the cost of decoding; what passes is then decoded to its end.
 */
#include "reelrender/image_check.h"

#include <sys/types.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "suite/png_image.h"
#include "suite/tga_image.h"

namespace reelrender {

namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 8> kIhdrStart{0, 0, 0, 13, 'I', 'H', 'D', 'R'};
// This chunk holds no data, so its bytes, checksum included, are the same in every PNG and can be
// compared as they are.
constexpr std::array<std::uint8_t, 12> kIendChunk{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
constexpr char kTgaSignature[] = "TRUEVISION-XFILE.";  // with its NUL, the footer's last 18 bytes
constexpr std::size_t kTgaSignatureSize = sizeof kTgaSignature;
using suite::kTgaHeaderSize;
// Two 4-byte offsets, then the 18 bytes of the signature.
constexpr std::size_t kTgaFooterSize = 26;
constexpr std::size_t kPngHeaderSize = 8 + 8 + 13 + 4;  // signature, IHDR chunk

// Reads `count` bytes at `offset` from the start of `file`.
bool ReadAt(std::FILE* file, off_t offset, std::uint8_t* into, std::size_t count) {
  // A short read counts as failure, so the callers never compare a partly filled buffer.
  return fseeko(file, offset, SEEK_SET) == 0 && std::fread(into, 1, count, file) == count;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t LittleEndian16(const std::uint8_t* p) { return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8; }

bool IsCompletePng(std::FILE* file, off_t size, std::uint32_t width, std::uint32_t height) {
  std::array<std::uint8_t, kPngHeaderSize> header{};
  std::array<std::uint8_t, kIendChunk.size()> trailer{};
  // At least 33 + 12 = 45 bytes, which also keeps the trailer's offset below from going negative.
  if (size < static_cast<off_t>(header.size() + trailer.size())) return false;
  if (!ReadAt(file, 0, header.data(), header.size())) return false;
  if (!ReadAt(file, size - static_cast<off_t>(trailer.size()), trailer.data(), trailer.size())) return false;
  // The width follows the signature and the chunk's start, at byte 16, and the height at byte 20.
  // Decoding comes last, being the costly step, and needs the file rewound after the reads above.
  return std::memcmp(header.data(), kPngSignature.data(), kPngSignature.size()) == 0 &&
         std::memcmp(header.data() + 8, kIhdrStart.data(), kIhdrStart.size()) == 0 &&
         BigEndian32(header.data() + 16) == width && BigEndian32(header.data() + 20) == height &&
         trailer == kIendChunk && std::fseek(file, 0, SEEK_SET) == 0 && suite::PngDecodesWhole(file, width, height);
}

bool IsCompleteTga(std::FILE* file, off_t size, std::uint32_t width, std::uint32_t height) {
  std::array<std::uint8_t, kTgaHeaderSize> header{};
  std::array<std::uint8_t, kTgaSignatureSize> trailer{};
  if (size < static_cast<off_t>(kTgaHeaderSize + kTgaFooterSize)) return false;
  if (!ReadAt(file, 0, header.data(), header.size())) return false;
  if (!ReadAt(file, size - static_cast<off_t>(trailer.size()), trailer.data(), trailer.size())) return false;
  const std::uint8_t idLength = header[0];
  const std::uint8_t colourMapType = header[1];
  const std::uint8_t imageType = header[2];
  // Entry sizes are rounded up to whole bytes: 256 entries of 15 bits take 256 * 2 = 512 bytes.
  const std::uint32_t colourMapBytes = colourMapType == 0 ? 0 : LittleEndian16(&header[5]) * ((header[7] + 7U) / 8U);
  const std::uint8_t depth = header[16];
  // Only true-colour images pass, raw (2) or run-length encoded (10).
  if ((imageType != 2 && imageType != 10) || (depth != 24 && depth != 32)) return false;
  if (LittleEndian16(&header[12]) != width || LittleEndian16(&header[14]) != height) return false;
  if (std::memcmp(trailer.data(), kTgaSignature, kTgaSignatureSize) != 0) return false;
  // Run-length encoded pixels have no fixed size; their end is the footer.
  const std::uint64_t pixels = imageType == 2 ? std::uint64_t{width} * height * (depth / 8U) : 0;
  // A lower bound, not an exact size, as other data may lie before the footer. Raw pixels of 320 x
  // 240 at 24 bits need 230400 bytes.
  if (static_cast<std::uint64_t>(size) < kTgaHeaderSize + idLength + colourMapBytes + pixels + kTgaFooterSize) {
    return false;
  }
  return std::fseek(file, 0, SEEK_SET) == 0 &&
         suite::TgaDecodesWhole(file, width, height,
                                static_cast<std::uint64_t>(size) - kTgaHeaderSize - kTgaFooterSize);
}

}  // namespace

bool IsCompleteImage(const std::filesystem::path& path, ImageFormat format, std::uint32_t width, std::uint32_t height) {
  const File file(std::fopen(path.c_str(), "rb"));
  if (!file || fseeko(file.get(), 0, SEEK_END) != 0) return false;
  const off_t size = ftello(file.get());
  if (size < 0) return false;
  // Both TGA formats go the same way, so a raw file passes where a run-length encoded one was
  // asked for, and the reverse.
  return format == ImageFormat::Png ? IsCompletePng(file.get(), size, width, height)
                                    : IsCompleteTga(file.get(), size, width, height);
}

}  // namespace reelrender
