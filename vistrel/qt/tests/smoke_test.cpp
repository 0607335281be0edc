// The program in a real X server: its "Vistrel" window comes up, the screen
// then shows more than an empty root, and Escape ends the program cleanly.
// Needs xvfb-run, xdotool and xwd.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "suite/testing/child_process.h"

namespace {

// Starts the program, waits for its window by name, takes a screenshot of
// the root window, then presses Escape in the window, which ends the program
// without a question; the session's status is the program's. A program that
// hangs is ended after a minute.
constexpr const char* kSession = R"(#!/bin/sh
program=$1
shot=$2
timeout 60 "$program" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vistrel$' | head -n 1)
if [ -z "$window" ]; then
  kill $pid
  echo "no window named Vistrel came up" >&2
  exit 1
fi
if ! xwd -root -silent > "$shot"; then
  kill $pid
  echo "xwd could not take the screenshot" >&2
  exit 1
fi
xdotool windowfocus --sync "$window" key --clearmodifiers Escape
wait $pid
status=$?
[ $status -eq 0 ] || echo "vistrel ended with status $status after Escape" >&2
exit $status
)";

struct Screenshot {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bytesPerLine = 0;
  std::vector<unsigned char> pixels;
};

std::uint32_t BigEndian32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         std::uint32_t{bytes[at + 3]};
}

// An XWD file: a big-endian header of 25 fields and the window name, a
// colour map of 12-byte entries, then the image rows.
bool ReadScreenshot(const std::filesystem::path& path, Screenshot& shot) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  constexpr std::size_t kFields = 25;
  if (bytes.size() < kFields * 4) return false;
  const std::uint32_t headerSize = BigEndian32(bytes, 0);
  shot.width = BigEndian32(bytes, 4 * 4);
  shot.height = BigEndian32(bytes, 5 * 4);
  shot.bytesPerLine = BigEndian32(bytes, 12 * 4);
  const std::uint64_t colours = BigEndian32(bytes, 19 * 4);
  const std::uint64_t start = headerSize + colours * 12;
  const std::uint64_t size = std::uint64_t{shot.bytesPerLine} * shot.height;
  // A depth-24 screen keeps each pixel in four bytes, whatever the header's
  // bits per pixel say; the line length tells.
  if (start + size > bytes.size() || shot.width == 0 || shot.bytesPerLine / shot.width != 4) return false;
  shot.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
  return true;
}

TEST(VistrelSmokeTest, WindowComesUpInARealXServer) {
  for (const char* tool : {"xvfb-run", "xdotool", "xwd", "timeout"}) {
    if (!suite::test_process::OnPath(tool))
      GTEST_SKIP() << tool << " is not installed (Debian packages xvfb, xdotool, x11-apps)";
  }
  const std::filesystem::path session = std::filesystem::current_path() / "vistrel-smoke-session.sh";
  const std::filesystem::path shotPath = std::filesystem::current_path() / "vistrel-smoke.xwd";
  std::ofstream(session) << kSession;
  std::filesystem::remove(shotPath);

  // -br: a black root, so whatever else is on the screen is the window.
  const std::string command = "xvfb-run -a -s '-screen 0 800x600x24 -br' sh '" + session.string() + "' '" +
                              VISTREL_PROGRAM + "' '" + shotPath.string() + "'";
  const suite::test_process::CommandResult run = suite::test_process::RunCommand(command);
  ASSERT_EQ(run.status, 0) << "the session failed: " << command << "\n" << run.output;

  Screenshot shot;
  ASSERT_TRUE(ReadScreenshot(shotPath, shot)) << "cannot read " << shotPath;
  std::set<std::uint32_t> colours;
  std::size_t lit = 0;
  for (std::uint32_t row = 0; row < shot.height; ++row) {
    const unsigned char* pixel = shot.pixels.data() + std::size_t{row} * shot.bytesPerLine;
    for (std::uint32_t column = 0; column < shot.width; ++column, pixel += 4) {
      const std::uint32_t rgb = std::uint32_t{pixel[0]} | std::uint32_t{pixel[1]} << 8 | std::uint32_t{pixel[2]} << 16;
      colours.insert(rgb);
      lit += rgb != 0;
    }
  }
  // The window covers hundreds of pixels each way, in the colours of frames,
  // fields and text.
  EXPECT_GT(lit, 300u * 300u) << "the screen is nearly black; screenshot in " << shotPath;
  EXPECT_GE(colours.size(), 8u) << "the screen has almost no colours; screenshot in " << shotPath;
  std::cout << "screenshot: " << shotPath << "\n";
}

}  // namespace
