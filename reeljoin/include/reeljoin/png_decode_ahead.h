#pragma once

// The images of a PNG series decoded ahead of the movie on worker threads,
// handed out in series order. Decoding a PNG (inflating, unfiltering, every
// checksum checked) costs far more than writing its frame, so while the run
// writes one frame, the next ones decode on other cores. Memory stays a few
// frames whatever the series' length: an image is decoded only into one of a
// fixed number of frame buffers, and only while fewer images than that wait
// to be taken.
//
// The series' first image is read by the run itself: its size decides the
// frame size, and no image after it is decoded into a frame of another size.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "suite/files.h"

namespace reeljoin {

// One image as a worker read it. Which of the run's checks it passes is the
// run's to say, in its own order: `open` as suite::InputFile answered it; `sized`
// when the PNG's header was read (then `width` and `height` are its size);
// `pixels` when it is the series' size and decoded whole into `frame`;
// `noMemory` when its frame buffer could not be had.
struct DecodedPng {
  suite::InputFile::Opened open = suite::InputFile::Opened::kMissing;
  bool sized = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool noMemory = false;
  bool pixels = false;
  std::span<const std::uint8_t> frame;
};

class PngDecodeAhead {
 public:
  // Starts decoding `count` images: `first` (a series name without its
  // extension) and the names after it, each stepped by suite::NextSeriesName,
  // all with `extension`. Frames are `height` rows of `stride` bytes, laid out
  // as suite::PngImage::ReadPixels writes them, for images of `width` x
  // `height`. Up to `workers` threads (at least one is asked for) decode; when
  // none could be started, workers() is 0 and the object must not be used.
  PngDecodeAhead(std::string first, std::string extension, std::uint32_t count, std::uint32_t width,
                 std::uint32_t height, std::size_t stride, unsigned workers);
  PngDecodeAhead(const PngDecodeAhead&) = delete;
  PngDecodeAhead& operator=(const PngDecodeAhead&) = delete;
  // Stops the workers (an image being decoded is finished) and waits for them.
  ~PngDecodeAhead();

  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

  // Waits for the next image in series order, the first call for `first`,
  // and answers it. The answer, its frame included, stays valid until the
  // next call, which gives its buffer back for another image. At most
  // `count` calls.
  const DecodedPng& Next();

 private:
  struct Slot {
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint32_t image = 0;  // the series index it holds or is decoding
    bool ready = false;
    DecodedPng decoded;
  };

  void Work();
  void Decode(const std::string& name, Slot& slot) const;

  const std::string extension_;
  const std::uint32_t count_;
  const std::uint32_t width_;
  const std::uint32_t height_;
  const std::size_t stride_;

  std::mutex mutex_;
  std::condition_variable claimable_;  // workers wait for an image to claim
  std::condition_variable decoded_;    // Next waits for its image
  std::vector<Slot> slots_;            // image i decodes into slots_[i % size]
  std::string nextName_;               // of image nextClaim_
  std::uint32_t nextClaim_ = 0;        // the next image a worker takes
  std::uint32_t taken_ = 0;            // images Next has answered
  std::uint32_t released_ = 0;         // images whose slot is free again
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace reeljoin
