#include "reeljoin/progress_line.h"

#include <unistd.h>

namespace reeljoin {

ProgressLine::ProgressLine(std::FILE* console, std::uint32_t total)
    : console_(console), shown_(isatty(fileno(console)) == 1), total_(total), start_(Clock::now()) {}

void ProgressLine::restart(const char* label) {
  label_ = label;
  start_ = Clock::now();
  lastDrawn_ = {};
}

void ProgressLine::update(std::uint32_t done) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (done < total_ && now - lastDrawn_ < std::chrono::milliseconds(250)) return;
  lastDrawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? done / seconds : 0;
  const auto left = static_cast<unsigned long>(rate > 0 ? (total_ - done) / rate + 0.5 : 0);
  // Fixed widths, so that a shorter line (a slower rate, the pass after
  // "Palette") leaves nothing of the longer one behind.
  std::fprintf(console_, "\r%-7s %u/%u  %7.1f frames/s  %4lu:%02lu left  ", label_, done, total_, rate, left / 60,
               left % 60);
  std::fflush(console_);
}

}  // namespace reeljoin
