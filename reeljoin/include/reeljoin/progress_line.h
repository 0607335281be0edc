#pragma once

// The one line an encoded movie's join shows on a terminal, rewritten in
// place (a carriage return before it) as the frames go by:
//
//   Frame   120/300     84.2 frames/s     0:02 left
//
// In a pipe or a file it shows nothing: such output keeps errors and the
// closing line alone.

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace reeljoin {

class ProgressLine {
 public:
  // `console` is where the line goes; it is shown only when `console` is a
  // terminal. `total` is the number of frames expected.
  ProgressLine(std::FILE* console, std::uint32_t total);

  // `done` frames are written. Redraws at most a few times a second, and
  // always for the last frame.
  void update(std::uint32_t done);

  // `label` ahead of the counts for a pass that is not the last (the palette
  // pass of a GIF); from here on the clock starts over.
  void restart(const char* label);

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* console_;
  bool shown_;
  std::uint32_t total_;
  const char* label_ = "Frame";
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
};

}  // namespace reeljoin
