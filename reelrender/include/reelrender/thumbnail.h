#pragma once

// The thumbnail of a rendered frame on the report page: a small PNG that any
// browser shows, whatever the frames' format (browsers show no TGA).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "reelrender/command_line.h"

namespace reelrender {

// A thumbnail fits in kThumbnailSide x kThumbnailSide pixels.
inline constexpr std::uint32_t kThumbnailSide = 96;

struct Thumbnail {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string png;  // the PNG file's bytes; empty: no thumbnail
};

// The thumbnail of a frame of `width` x `height` pixels given as a bottom-up
// frame (suite/png_image.h: bottom row first, blue, green, red, rows of
// 3 x width bytes): the frame scaled down, its sides in the same proportion,
// to fit kThumbnailSide x kThumbnailSide (never enlarged: a small frame is
// its own thumbnail, and no side is less than one pixel); each pixel of the
// thumbnail is the mean of the frame's pixels whose centres fall in it.
// Answers no PNG when the sizes do not match `frame` or encoding fails.
Thumbnail ScaledThumbnail(std::span<const std::uint8_t> frame, std::uint32_t width, std::uint32_t height);

// The thumbnail of the image at `image`, of `format`'s kind and `width` x
// `height` pixels, decoded as reeljoin reads it. No PNG when the image does
// not decode whole (as IsCompleteImage would refuse it) or the memory for a
// frame cannot be had.
Thumbnail MakeThumbnail(const std::filesystem::path& image, ImageFormat format, std::uint32_t width,
                        std::uint32_t height);

}  // namespace reelrender
