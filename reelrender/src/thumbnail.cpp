/*
 * Makes a small PNG preview from a rendered PNG or TGA image. MakeThumbnail opens the file,
 * ReadFrame decodes it to bottom-up rows of blue, green, red bytes, and ScaledThumbnail averages
 * those into top-down RGB for the encoder. Failure to open or decode gives an empty Thumbnail
 * rather than an error.
 */
#include "reelrender/thumbnail.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "suite/png_image.h"
#include "suite/png_write.h"
#include "suite/tga_image.h"

namespace reelrender {

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen does not reach fclose.
struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The TGA 2.0 footer POV-Ray ends its images with: no pixel data.
constexpr std::uint64_t kTgaFooterSize = 26;

std::unique_ptr<std::uint8_t[]> ReadFrame(std::FILE* file, ImageFormat format, std::uint32_t width,
                                          std::uint32_t height) {
  if (format == ImageFormat::Png) return suite::ReadPngFrame(file, width, height);
  if (fseeko(file, 0, SEEK_END) != 0) return nullptr;
  const off_t size = ftello(file);
  // A file shorter than header and footer together would make the subtraction below wrap round to
  // a huge data size.
  if (size < static_cast<off_t>(suite::kTgaHeaderSize + kTgaFooterSize) || fseeko(file, 0, SEEK_SET) != 0) {
    return nullptr;
  }
  return suite::ReadTgaFrame(file, width, height,
                             static_cast<std::uint64_t>(size) - suite::kTgaHeaderSize - kTgaFooterSize);
}

}  // namespace

Thumbnail ScaledThumbnail(std::span<const std::uint8_t> frame, std::uint32_t width, std::uint32_t height) {
  Thumbnail thumbnail;
  if (width == 0 || height == 0 || frame.size() != std::size_t{width} * height * 3) return thumbnail;
  const std::uint32_t longer = std::max(width, height);
  // Scales a side to the nearest whole pixel, and to 1 at least. Were kThumbnailSide 100,
  // 1920x1080 would give 100 and (108000 + 960) / 1920 = 56. Small frames keep their size.
  const auto side = [&](std::uint32_t length) -> std::uint32_t {
    if (longer <= kThumbnailSide) return length;
    return std::max<std::uint32_t>(
        1, static_cast<std::uint32_t>((std::uint64_t{length} * kThumbnailSide + longer / 2) / longer));
  };
  thumbnail.width = side(width);
  thumbnail.height = side(height);
  // Sums of the frame pixels each thumbnail pixel covers, a row of the
  // thumbnail at a time, top first.
  std::vector<std::uint8_t> rgb(std::size_t{thumbnail.width} * thumbnail.height * 3);
  std::vector<std::uint64_t> sums(std::size_t{thumbnail.width} * 3);
  std::vector<std::uint64_t> counts(thumbnail.width);
  // Carries on from one thumbnail row to the next, so a frame row is summed once. With 3 rows
  // going into 2, row 0 falls in the first and rows 1 and 2 in the second.
  std::uint32_t y = 0;  // the frame's row, from the top
  for (std::uint32_t ty = 0; ty < thumbnail.height; ++ty) {
    std::fill(sums.begin(), sums.end(), 0);
    std::fill(counts.begin(), counts.end(), 0);
    // Frame rows whose centre (y + 1/2) lies in thumbnail row ty.
    for (; y < height && (2 * std::uint64_t{y} + 1) * thumbnail.height < 2 * std::uint64_t{ty + 1} * height; ++y) {
      const std::uint8_t* row = frame.data() + std::size_t{height - 1 - y} * width * 3;  // bottom-up
      for (std::uint32_t x = 0; x < width; ++x) {
        // The same rule by pixel centres, for columns. The last x gives less than thumbnail.width,
        // so tx stays in range.
        const std::size_t tx = static_cast<std::size_t>((2 * std::uint64_t{x} + 1) * thumbnail.width / (2 * width));
        sums[tx * 3 + 0] += row[x * 3 + 2];  // red
        sums[tx * 3 + 1] += row[x * 3 + 1];
        sums[tx * 3 + 2] += row[x * 3 + 0];  // blue
        ++counts[tx];
      }
    }
    for (std::uint32_t tx = 0; tx < thumbnail.width; ++tx) {
      // Keeps the division defined; adding half the count then rounds to nearest, so a sum of 5
      // over 2 pixels gives 3.
      const std::uint64_t count = std::max<std::uint64_t>(counts[tx], 1);
      for (int c = 0; c < 3; ++c) {
        rgb[(std::size_t{ty} * thumbnail.width + tx) * 3 + c] =
            static_cast<std::uint8_t>((sums[tx * 3 + c] + count / 2) / count);
      }
    }
  }
  thumbnail.png = suite::EncodePng(thumbnail.width, thumbnail.height, rgb);
  return thumbnail;
}

Thumbnail MakeThumbnail(const std::filesystem::path& image, ImageFormat format, std::uint32_t width,
                        std::uint32_t height) {
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(image.c_str(), "rb"));
  if (!file) return {};
  const std::unique_ptr<std::uint8_t[]> frame = ReadFrame(file.get(), format, width, height);
  if (!frame) return {};
  // Relies on a non-null frame holding width * height * 3 bytes.
  return ScaledThumbnail({frame.get(), std::size_t{width} * height * 3}, width, height);
}

}  // namespace reelrender
