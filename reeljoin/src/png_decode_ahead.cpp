#include "reeljoin/png_decode_ahead.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "suite/png_image.h"
#include "suite/series_name.h"

namespace reeljoin {

namespace {

// Slots for every worker and two more: one frame the run holds while it
// writes it, one decoded and waiting, so that no worker waits for a slot
// while the run writes.
constexpr unsigned kSpareSlots = 2;

}  // namespace

PngDecodeAhead::PngDecodeAhead(std::string first, std::string extension, std::uint32_t count, std::uint32_t width,
                               std::uint32_t height, std::size_t stride, unsigned workers)
    : extension_(std::move(extension)),
      count_(count),
      width_(width),
      height_(height),
      stride_(stride),
      slots_(std::max(workers, 1U) + kSpareSlots),
      nextName_(std::move(first)) {
  // The workers start with every signal blocked, so that the run's own
  // thread alone takes SIGINT, SIGTERM and SIGHUP: the movie's replacement
  // blocks them there while it renames, and a handler run on a worker then
  // would see half a replacement (suite/file_replace.h).
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  const bool blocked = ::pthread_sigmask(SIG_BLOCK, &all, &previous) == 0;
  if (blocked) {
    for (unsigned w = 0; w < std::max(workers, 1U); ++w) {
      try {
        threads_.emplace_back(&PngDecodeAhead::Work, this);
      } catch (const std::system_error&) {
        break;  // as many workers as the system gives
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
}

PngDecodeAhead::~PngDecodeAhead() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  claimable_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

const DecodedPng& PngDecodeAhead::Next() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The image answered last gives its slot back.
  released_ = taken_;
  claimable_.notify_all();
  Slot& slot = slots_[taken_ % slots_.size()];
  const std::uint32_t image = taken_;
  decoded_.wait(lock, [&] { return slot.ready && slot.image == image; });
  ++taken_;
  return slot.decoded;
}

void PngDecodeAhead::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    claimable_.wait(lock, [&] { return stopping_ || (nextClaim_ < count_ && nextClaim_ < released_ + slots_.size()); });
    if (stopping_) return;
    Slot& slot = slots_[nextClaim_ % slots_.size()];
    slot.image = nextClaim_;
    slot.ready = false;
    const std::string name = nextName_ + extension_;
    ++nextClaim_;
    suite::NextSeriesName(nextName_);
    lock.unlock();
    Decode(name, slot);
    lock.lock();
    slot.ready = true;
    decoded_.notify_all();
  }
}

// Runs without the lock: the slot is this worker's until it is marked ready.
void PngDecodeAhead::Decode(const std::string& name, Slot& slot) const {
  DecodedPng& decoded = slot.decoded;
  decoded = DecodedPng{};
  suite::InputFile file(name);
  decoded.open = file.Result();
  if (decoded.open != suite::InputFile::Opened::kOpened) return;
  std::FILE* const stream = file.Stream();
  if (stream == nullptr) return;
  suite::PngImage image(stream);
  const std::optional<suite::PngSize> size = image.ReadHeader();
  if (!size) return;
  decoded.sized = true;
  decoded.width = size->width;
  decoded.height = size->height;
  if (size->width != width_ || size->height != height_) return;
  const std::size_t frame_size = stride_ * height_;
  if (!slot.buffer) slot.buffer.reset(new (std::nothrow) std::uint8_t[frame_size]);
  if (!slot.buffer) {
    decoded.noMemory = true;
    return;
  }
  const std::span<std::uint8_t> frame(slot.buffer.get(), frame_size);
  decoded.pixels = image.ReadPixels(frame, stride_);
  decoded.frame = frame;
}

}  // namespace reeljoin
