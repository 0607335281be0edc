#pragma once

// Whether an image POV-Ray wrote is whole, so that a run can keep it instead
// of rendering its frame again. POV-Ray writes each image front to back and
// ends it with a fixed trailer, so an image cut short (a render killed while
// writing, a disk that filled up) lacks that trailer; an image damaged within
// (bytes overwritten or lost on the disk or on the way back from a host) does
// not decode. So an image is whole when its head and tail are as follows and
// it decodes as the joiner reads it (suite/png_image.h, suite/tga_image.h):
//
//   PNG  the 8-byte signature, an IHDR chunk first, and the file's last 12
//        bytes the empty IEND chunk (00 00 00 00 "IEND" AE 42 60 82); every
//        row decodes through libspng with every chunk's CRC and the pixel
//        data's Adler-32 right.
//   TGA  type 2 (raw) or 10 (run-length encoded) true colour of 24 or 32 bits,
//        at least the header and, for raw images, all the pixels, and the
//        TGA 2.0 footer POV-Ray writes last, ending in "TRUEVISION-XFILE.\0";
//        the data between header and footer decodes to the last pixel.
//
// The header must also give the size the run renders at, so a series
// rendered at another --size is rendered again.

#include <cstdint>
#include <filesystem>

#include "reelrender/command_line.h"

namespace reelrender {

// Answers true when `path` opens and holds a whole image of `format`'s kind
// (PNG for png, TGA for tga and tga-rle) of `width` x `height` pixels, as
// described above. Answers false for every other file, for one that does not
// exist, and when a read fails or the memory to decode one frame cannot be had.
bool IsCompleteImage(const std::filesystem::path& path, ImageFormat format, std::uint32_t width, std::uint32_t height);

}  // namespace reelrender
