// keyvane in a real X server: its window comes up, paints, and Escape ends
// the program cleanly. Needs xvfb-run, xdotool and xwd; skips without them.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "suite/testing/child_process.h"
#include "suite/testing/test_files.h"

namespace {

using suite::test_process::OnPath;

std::uint32_t BigEndian32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes.at(at)) << 24 | static_cast<std::uint32_t>(bytes.at(at + 1)) << 16 |
         static_cast<std::uint32_t>(bytes.at(at + 2)) << 8 | static_cast<std::uint32_t>(bytes.at(at + 3));
}

// The distinct pixels of an XWD screenshot of 24 or 32 bits per pixel.
std::set<std::uint32_t> DistinctPixels(const std::vector<unsigned char>& xwd) {
  // XWD header fields, 32-bit big-endian words: 0 header size, 11 bits per
  // pixel, 12 bytes per line, 19 colour map entries; 4 width, 5 height.
  const std::uint32_t headerSize = BigEndian32(xwd, 0);
  const std::uint32_t width = BigEndian32(xwd, 4 * 4);
  const std::uint32_t height = BigEndian32(xwd, 5 * 4);
  const std::uint32_t bitsPerPixel = BigEndian32(xwd, 11 * 4);
  const std::uint32_t bytesPerLine = BigEndian32(xwd, 12 * 4);
  const std::uint32_t colours = BigEndian32(xwd, 19 * 4);
  std::set<std::uint32_t> pixels;
  if (bitsPerPixel != 24 && bitsPerPixel != 32) {
    ADD_FAILURE() << "unexpected " << bitsPerPixel << " bits per pixel";
    return pixels;
  }
  const std::size_t bytesPerPixel = bitsPerPixel / 8;
  const std::size_t start = headerSize + std::size_t{12} * colours;
  if (xwd.size() < start + std::size_t{bytesPerLine} * height) {
    ADD_FAILURE() << "the screenshot is cut short";
    return pixels;
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = start + std::size_t{y} * bytesPerLine + x * bytesPerPixel;
      std::uint32_t pixel = 0;
      for (std::size_t byte = 0; byte < bytesPerPixel; ++byte) {
        pixel = pixel << 8 | xwd[at + byte];
      }
      pixels.insert(pixel);
    }
  }
  return pixels;
}

TEST(SmokeTest, TheWindowComesUpPaintedAndEscapeEndsTheProgram) {
  for (const char* tool : {"xvfb-run", "xdotool", "xwd"}) {
    if (!OnPath(tool)) {
      GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
    }
  }
  const std::filesystem::path shot = std::filesystem::current_path() / "keyvane-smoke.xwd";
  std::filesystem::remove(shot);
  const std::string command = std::string("xvfb-run -a -s '-screen 0 640x480x24' '") + KEYVANE_SMOKE_SCRIPT + "' '" +
                              KEYVANE_PROGRAM + "' '" + shot.string() + "'";
  const suite::test_process::CommandResult run = suite::test_process::RunCommand(command);
  EXPECT_EQ(run.status, 0) << "keyvane did not end cleanly on Escape:\n" << run.output;

  ASSERT_TRUE(std::filesystem::exists(shot)) << "no screenshot at " << shot;
  const std::string shotBytes = suite::test_files::ReadFile(shot);
  const std::vector<unsigned char> xwd(shotBytes.begin(), shotBytes.end());
  // A blank screen is one colour; the window brings its frame, fields, text and icon.
  EXPECT_GE(DistinctPixels(xwd).size(), 8u) << "the screenshot " << shot << " is blank";
}

}  // namespace
