#include "suite/frame_file.h"

#include "signal_cover.h"

namespace suite {

SeriesFrames::SeriesFrames() {
  const signal_cover::SignalsBlocked blocked;
  covered_ = signal_cover::Take();
}

SeriesFrames::~SeriesFrames() {
  const signal_cover::SignalsBlocked blocked;
  if (frame_) frame_->Discard();
  if (covered_) signal_cover::Release();
}

bool SeriesFrames::Open(const std::string& name) {
  // Opened and covered at once, so no signal finds a new frame uncovered; a
  // device or what did not open is never covered, so a signal cannot
  // remove it.
  const signal_cover::SignalsBlocked blocked;
  frame_ = std::make_unique<OutputFile>(name);
  if (!frame_->IsOpen()) {
    frame_.reset();
    return false;
  }
  if (covered_ && frame_->IsRegular()) signal_cover::Cover(name);
  return true;
}

bool SeriesFrames::Write(std::string_view bytes) { return Finish(frame_ && frame_->Write(bytes)); }

bool SeriesFrames::Write(std::span<const std::string_view> pieces, const KernelCopy* from) {
  return Finish(frame_ && frame_->Write(pieces, from));
}

bool SeriesFrames::Finish(bool wrote) {
  if (!frame_) return false;
  const bool written = wrote && frame_->Close();
  if (!written) {
    const signal_cover::SignalsBlocked blocked;
    frame_->Discard();
  }
  // From here the frame is whole, and a signal leaves it.
  if (covered_) signal_cover::Uncover();
  frame_.reset();
  return written;
}

}  // namespace suite
