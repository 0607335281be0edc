#pragma once

// The movies people share, written through FFmpeg's libraries (libavcodec,
// libavformat, libswscale, libavutil), never by starting a program. This
// code is the encoder module, lib/reeljoin_encoder.so, which the program
// loads only for these kinds, so an AVI run neither loads nor needs the
// libraries:
//
//   MP4   H.264 by libx264, 4:2:0 (yuv420p), CRF 18 and preset medium by
//         default, BT.709 matrix and tags, the index at the front
//         (+faststart). An odd width or height is padded to even by
//         repeating the last column or row (PaddedSizeOf says so).
//   MKV   FFV1 version 3, lossless in RGB: bgr0, or bgra when the series has
//         alpha; every decoded pixel is the image's.
//   WebM  VP9 by libvpx, CRF 32 by default, 4:2:0 (yuv420p), or yuva420p with
//         alpha; BT.709 as for MP4.
//   GIF   256 colours from one palette made for the whole movie
//         (gif_palette.h), looping for ever.
//
// Every frame lasts one tick of the time base scale/rate, so the rate stays
// exact where the container can hold it (MP4 keeps 30000/1001 as such;
// Matroska and WebM count milliseconds, GIF hundredths of a second).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "reeljoin/frame_rate.h"
#include "reeljoin/gif_palette.h"
#include "reeljoin/movie_kind.h"

struct AVFrame;

namespace reeljoin {

struct EncodedMovieSettings {
  MovieKind kind = MovieKind::Mp4;  // any kind but avi
  int crf = 0;                      // for MP4 and WebM
  FrameRate rate;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alpha = false;  // keep the frames' alpha; only MKV and WebM can
};

// One encoded movie being written, as the program sees it: EncodedMovie
// below, reached through the encoder module (encoder_module.h).
//
// Writes one movie to `out`. Use: begin, AddFrame for each frame in series
// order, finish. Frames are encoded on a thread of the object's own while
// the caller reads the next image; AddFrame returns once the frame is
// copied. Each answers false on failure (an encoding error shows at the
// next AddFrame or at finish), with error() saying why in
// the library's words; the file is then unusable and the caller abandons it.
// Nothing is printed: the libraries' own log lines are kept from the console,
// the last error among them becoming part of error().
class MovieEncoder {
 public:
  virtual ~MovieEncoder() = default;
  virtual bool begin(const EncodedMovieSettings& settings, const GifPalette* palette) = 0;
  virtual bool AddFrame(const FrameView& frame) = 0;
  virtual bool finish() = 0;
  virtual const std::string& error() const = 0;
};

class EncodedMovie final : public MovieEncoder {
 public:
  // `out` is the open, seekable file to write, and stays the caller's;
  // `outPath` is its name, which the MP4 muxer opens again to read for
  // +faststart.
  EncodedMovie(std::FILE* out, std::string outPath);
  EncodedMovie(const EncodedMovie&) = delete;
  EncodedMovie& operator=(const EncodedMovie&) = delete;
  ~EncodedMovie() override;

  // Opens the encoder and writes the container's header. For a GIF,
  // `palette` is the movie's palette, made from every frame first.
  bool begin(const EncodedMovieSettings& settings, const GifPalette* palette) override;

  // Encodes one frame as the readers give it (gif_palette.h's FrameView:
  // bottom row first, blue, green, red, and the alpha plane when there is
  // one). Writes whatever packets the encoder has ready.
  bool AddFrame(const FrameView& frame) override;

  // Drains the encoder and writes the container's trailer (and, for MP4,
  // moves the index to the front). Call it once, after at least one frame.
  bool finish() override;

  const std::string& error() const override { return error_; }

 private:
  struct State;
  bool fail(const std::string& what, int code);
  // Writes the packets the encoder has ready; with `to_end`, every one left.
  bool drain(bool to_end);
  // The encoding thread: converts and encodes each slot the reading thread
  // fills, until told the frames have ended or an error stops it.
  void EncodeSlots();
  bool encode(AVFrame* slot);
  // Ends the encoding thread once it has encoded every filled slot; answers
  // whether it met no error.
  bool StopEncoder();
  bool NewFrame(AVFrame*& frame, int format);

  std::unique_ptr<State> state_;
  std::string error_;
};

}  // namespace reeljoin

// The entry point of the encoder module (encoder_module.h): a new
// EncodedMovie over `out`, as its constructor takes it; nullptr when out of
// memory. The caller owns it.
extern "C" reeljoin::MovieEncoder* reeljoin_new_encoder(std::FILE* out, const char* outPath);
