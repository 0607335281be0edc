#include "reeljoin/run.h"

#include "run_internal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include "reeljoin/avi_writer.h"
#include "reeljoin/command_line.h"
#include "reeljoin/encoded_movie.h"
#include "reeljoin/encoder_module.h"
#include "reeljoin/png_decode_ahead.h"
#include "reeljoin/progress_line.h"
#include "reeljoin/tga_alpha.h"
#include "suite/file_replace.h"
#include "suite/files.h"
#include "suite/png_image.h"
#include "suite/series_name.h"
#include "suite/tga_image.h"

namespace reeljoin {

namespace {

using suite::FileReplacement;
using suite::InputFile;
using suite::PixelRead;
using suite::PngImage;
using suite::PngSize;
using suite::TgaHeader;

// PNG decoding threads at most: enough to keep ahead of writing the frames.
constexpr unsigned kMostPngDecoders = 8;

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

void PrintUsage(std::FILE* console) { std::fputs(UsageText().c_str(), console); }

// Whether everything printed so far reached the console.
bool ConsoleOk(std::FILE* console) { return std::fflush(console) == 0 && std::ferror(console) == 0; }

// Joins one series into one movie. Each step answers false after printing
// why the run stops.
class SeriesJoin {
 public:
  SeriesJoin(std::FILE* console, const JoinRequest& request, std::uint64_t partLimit)
      : console_(console), request_(request), partLimit_(partLimit), outputName_(request.movie), movie_(outputName_) {
    shape_.rate = request.rate;
  }

  // Answers whether the movie was written whole.
  bool join() {
    const Series kind = series_kind();
    png_ = kind.png;
    extension_ = kind.extension;
    if (!movie_.Open()) {
      std::fprintf(console_, "\nError opening %s \n", outputName_.c_str());
      return false;
    }
    // The series is counted first: how the movie is laid out depends on how
    // long it gets. An image that appears after the count is not joined.
    seriesLength_ = count_series(request_.firstImage, kind.extension);
    if (encoded()) progress_.emplace(console_, seriesLength_);
    if (request_.kind == MovieKind::Gif) {
      // A GIF's one palette is made from every frame before the first is
      // written: a pass that counts the colours, then the pass that encodes.
      palette_.emplace();
      palettePass_ = true;
      progress_->restart("Palette");
      if (!join_pass(kind)) return false;
      palettePass_ = false;
      palette_->make();
      if (!start_encoder()) return false;
      shape_.frames = 0;
      progress_->restart("Frame");
    }
    if (!join_pass(kind)) return false;
    if (!encoded()) {
      if (!writer_->finish() || !movie_.Commit()) return writing_failed();
      std::fputs("\nDone", console_);
      return true;
    }
    if (!encoded_->finish()) return encoding_failed();
    if (!movie_.Commit()) return writing_failed();
    std::fprintf(console_, "\nDone: %u frame%s in %s%s \n", shape_.frames, shape_.frames == 1 ? "" : "s",
                 outputName_.c_str(), padding_note().c_str());
    return true;
  }

 private:
  bool encoded() const { return request_.kind != MovieKind::Avi; }

  // Whether the movie's kind can hold alpha: MKV and WebM.
  bool kind_keeps_alpha() const { return request_.kind == MovieKind::Mkv || request_.kind == MovieKind::Webm; }

  // The alpha plane the frames carry, for a series with alpha (its first
  // image has it) in a kind that keeps it; empty otherwise.
  std::span<std::uint8_t> alpha_plane() {
    if (!alpha_) return {};
    return {alpha_.get(), std::size_t{shape_.width} * shape_.height};
  }

  // What the closing line adds when MP4 pads an odd side: ", 5x3 padded to
  // 6x4 for H.264, the last column and row repeated"; else nothing.
  std::string padding_note() const {
    const PaddedSize size = PaddedSizeOf(request_.kind, shape_.width, shape_.height);
    const bool wider = size.width != shape_.width;
    const bool taller = size.height != shape_.height;
    if (!wider && !taller) return {};
    return ", " + std::to_string(shape_.width) + "x" + std::to_string(shape_.height) + " padded to " +
           std::to_string(size.width) + "x" + std::to_string(size.height) + " for H.264, the last " +
           (wider && taller ? "column and row"
            : wider         ? "column"
                            : "row") +
           " repeated";
  }

  // Opens the encoder for the series' size.
  bool start_encoder() {
    EncodedMovieSettings settings;
    settings.kind = request_.kind;
    const std::optional<CrfRange> crf = CrfRangeOf(request_.kind);
    if (crf) settings.crf = request_.crf.value_or(crf->standard);
    settings.rate = request_.rate;
    settings.width = shape_.width;
    settings.height = shape_.height;
    settings.alpha = seriesAlpha_ && kind_keeps_alpha();
    if (settings.alpha && !alpha_) {
      alpha_.reset(new (std::nothrow) std::uint8_t[std::size_t{shape_.width} * shape_.height]);
      if (!alpha_) {
        std::fputs("Error allocating memory for frame", console_);
        return false;
      }
    }
    std::string problem;
    encoded_ = NewMovieEncoder(movie_.Stream(), movie_.TempPath(), problem);
    if (!encoded_) {
      std::fprintf(console_, "\nError writing %s: %s \n", outputName_.c_str(), problem.c_str());
      return false;
    }
    if (!encoded_->begin(settings, palette_ ? &*palette_ : nullptr)) return encoding_failed();
    return true;
  }

  // The images from `series` on, up to the first name that does not open
  // (something there that is no file counts: the join refuses it), and at
  // most the --frames count.
  std::uint32_t count_series(std::string series, const std::string& extension) const {
    std::uint32_t count = 0;
    while (count < request_.frameLimit && InputFile(series + extension).Result() != InputFile::Opened::kMissing) {
      ++count;
      suite::NextSeriesName(series);
    }
    return count;
  }

  // The extension every image of the series carries, and whether the
  // images are PNG.
  struct Series {
    std::string extension;
    bool png = false;
  };

  // FIRST's own extension, else ".tga" when FIRST.tga exists, else ".png"
  // when FIRST.png does.
  Series series_kind() const {
    if (!request_.imageExtension.empty()) return {request_.imageExtension, request_.pngExtension};
    for (const Series& kind : {Series{".tga", false}, Series{".png", true}}) {
      if (InputFile(request_.firstImage + kind.extension).Result() != InputFile::Opened::kMissing) {
        return kind;
      }
    }
    return {".tga", false};
  }

  // Reads every image of the series into the movie (or, in a GIF's palette
  // pass, into the palette).
  bool join_pass(const Series& kind) {
    std::string series = request_.firstImage;
    for (std::uint32_t k = 0; k < seriesLength_; ++k) {
      const std::string imageName = series + kind.extension;
      InputFile image(imageName);
      // A name gone since it was counted ends the series here; something
      // there that is no file (a FIFO would make the run wait forever) stops it.
      if (image.Result() == InputFile::Opened::kMissing) break;
      if (image.Result() == InputFile::Opened::kNotAFile) {
        std::fprintf(console_, "\nError opening %s \n", imageName.c_str());
        return false;
      }
      if (!add_image(image, imageName)) return false;
      suite::NextSeriesName(series);
    }
    if (shape_.frames == 0) {
      std::fputs("\nRecheck the name - no files to process\n", console_);
      return false;
    }
    return true;
  }

  bool add_image(InputFile& image, const std::string& imageName) {
    return png_ ? add_png(image, imageName) : add_tga(image, imageName);
  }

  bool add_png(InputFile& file, const std::string& imageName) {
    if (pngAhead_) return add_decoded_png(pngAhead_->Next(), imageName);
    std::FILE* const stream = file.Stream();
    if (stream == nullptr) return reading_failed(imageName);
    PngImage image(stream, kind_keeps_alpha());
    const std::optional<PngSize> size = image.ReadHeader();
    if (!size) return reading_failed(imageName);
    if (!sized_) seriesAlpha_ = size->alpha;
    if (!accept_size(size->width, size->height, imageName)) return false;
    const std::optional<std::span<std::uint8_t>> frame = start_frame();
    if (!frame) return false;
    if (!image.ReadPixels(*frame, stride(), alpha_plane())) return reading_failed(imageName);
    if (!finish_frame(*frame)) return false;
    start_decoding_ahead();
    return true;
  }

  // After the first image of an AVI, whose size is now the series', the
  // images after it decode ahead on worker threads; without workers, and for
  // the encoded kinds (a GIF reads its series twice, MKV and WebM keep
  // alpha), they are read here, one after the other, as the first was.
  void start_decoding_ahead() {
    if (encoded() || seriesLength_ < 2) return;
    std::string second = request_.firstImage;
    suite::NextSeriesName(second);
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1U, kMostPngDecoders);
    try {
      auto ahead = std::make_unique<PngDecodeAhead>(second, extension_, seriesLength_ - 1, shape_.width, shape_.height,
                                                    stride(), workers);
      if (ahead->workers() > 0) pngAhead_ = std::move(ahead);
    } catch (const std::exception&) {
      // No memory for the workers' bookkeeping: read on here.
    }
  }

  // An image a worker read, checked and joined as add_png would: the same
  // checks, messages and order.
  bool add_decoded_png(const DecodedPng& image, const std::string& imageName) {
    if (image.open != InputFile::Opened::kOpened || !image.sized) return reading_failed(imageName);
    if (!accept_size(image.width, image.height, imageName)) return false;
    if (!start_frame()) return false;
    if (image.noMemory) {
      std::fputs("Error allocating memory for frame", console_);
      return false;
    }
    if (!image.pixels) return reading_failed(imageName);
    return finish_frame(image.frame);
  }

  bool add_tga(InputFile& image, const std::string& imageName) {
    std::array<std::uint8_t, suite::kTgaHeaderSize> headerBytes;
    const std::optional<std::size_t> headerRead = image.ReadUpTo(headerBytes);
    if (headerRead.value_or(0) != headerBytes.size()) return reading_failed(imageName);
    const TgaHeader header = suite::DecodeTgaHeader(headerBytes);
    if (!sized_) seriesAlpha_ = header.pixelDepth == 32;
    if (!accept(header, imageName)) return false;
    const std::optional<std::span<std::uint8_t>> frame = start_frame();
    if (!frame) return false;
    // The rest of the image in one read, as much of it as decoding can use.
    const std::uint64_t wanted = std::min(image.Remaining(), suite::TgaDataLimit(header));
    if (!reserve_image_data(wanted)) return false;
    const std::optional<std::size_t> dataRead = image.ReadUpTo({imageData_.get(), static_cast<std::size_t>(wanted)});
    if (!dataRead) return reading_failed(imageName);
    const std::span<const std::uint8_t> data(imageData_.get(), *dataRead);
    if (suite::DecodeTgaPixels(header, data, stride(), *frame) == PixelRead::ShortData) {
      std::fprintf(console_, "\nWarning: %s is short of pixel data \n", imageName.c_str());
    }
    if (!alpha_plane().empty()) DecodeTgaAlpha(header, data, alpha_plane());
    return finish_frame(*frame);
  }

  // Prints the frame's progress line and answers the buffer to read its
  // pixels into; nothing when the buffer cannot be had.
  std::optional<std::span<std::uint8_t>> start_frame() {
    if (!encoded()) std::fprintf(console_, "\nWriting Frame %u", shape_.frames);
    if (!pixels_ && !allocate_pixels()) return std::nullopt;
    return std::span<std::uint8_t>(pixels_.get(), frame_size());
  }

  bool finish_frame(std::span<const std::uint8_t> frame) {
    if (!encoded()) {
      if (!writer_->AddFrame(frame)) return writing_failed();
      ++shape_.frames;
      return true;
    }
    const FrameView view{frame, stride(), alpha_plane(), shape_.width, shape_.height};
    if (palettePass_) {
      palette_->count(view);
    } else if (!encoded_->AddFrame(view)) {
      return encoding_failed();
    }
    ++shape_.frames;
    progress_->update(shape_.frames);
    return true;
  }

  // Whether the TGA image can join the series: a supported type and depth,
  // and what accept_size asks.
  bool accept(const TgaHeader& header, const std::string& imageName) {
    if (header.imageType != suite::kTgaRawTrueColour && header.imageType != suite::kTgaRleTrueColour) {
      std::fprintf(console_, "\nUnsupported tga type %d in %s \n", header.imageType, imageName.c_str());
      return false;
    }
    if (!suite::TgaDepthSupported(header)) {
      std::fputs("Only supports 24 bit tga's at this time\n", console_);
      return false;
    }
    return accept_size(header.width, header.height, imageName);
  }

  // Whether an image of this size can join the series: the size of the first
  // image, whose frames an AVI file can hold as many as were counted. The
  // first image starts the movie. The frame buffer is allocated only after
  // this check, so no header can ask for more memory than one frame of a
  // movie the file can hold. Sides past kLargestSide are refused first, so
  // that the frame's size, a row times the height, is exact.
  bool accept_size(std::uint32_t width, std::uint32_t height, const std::string& imageName) {
    if (width == 0 || height == 0) {
      std::fprintf(console_, "\nImage %s has no pixels \n", imageName.c_str());
      return false;
    }
    if (shape_.frames > 0 || sized_) {
      if (width == shape_.width && height == shape_.height) return true;
      std::fprintf(console_, "\nImage %s is %ux%u, the series is %ux%u \n", imageName.c_str(), width, height,
                   shape_.width, shape_.height);
      return false;
    }
    shape_.width = width;
    shape_.height = height;
    sized_ = true;
    if (encoded()) {
      if (!SidesFit(width, height)) {
        std::fprintf(console_, "\nImage %s is too large for a movie \n", imageName.c_str());
        return false;
      }
      return request_.kind == MovieKind::Gif || start_encoder();
    }
    std::optional<MoviePlan> plan;
    if (SidesFit(width, height)) plan = PlanMovie(frame_bytes(width, height), seriesLength_, partLimit_);
    if (!plan) {
      std::fputs("\nSeries too large for an AVI file \n", console_);
      return false;
    }
    // The frame size fixes the bytes a second the header carries; a rate
    // that makes them more than 32 bits hold is refused as a bad --fps is.
    if (!suite::BytesPerSecond(frame_bytes(width, height), shape_.rate)) {
      std::fprintf(console_, "\nInvalid frame rate %s \n", request_.rateText.c_str());
      return false;
    }
    writer_.emplace(movie_.Stream(), *plan, shape_);
    if (!writer_->begin()) return writing_failed();
    return true;
  }

  // One buffer, of the series' frame size, serves every frame.
  bool allocate_pixels() {
    pixels_.reset(new (std::nothrow) std::uint8_t[frame_size()]);
    if (!pixels_) std::fputs("Error allocating memory for frame", console_);
    return pixels_ != nullptr;
  }

  // The buffer an image's data is read into grows to the largest image
  // yet, so memory stays flat however long the series.
  bool reserve_image_data(std::uint64_t bytes) {
    if (bytes <= imageDataCapacity_) return true;
    imageData_.reset();
    imageDataCapacity_ = 0;
    if (bytes <= SIZE_MAX) imageData_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]);
    if (!imageData_) {
      std::fputs("Error allocating memory for frame", console_);
      return false;
    }
    imageDataCapacity_ = bytes;
    return true;
  }

  std::size_t stride() const { return static_cast<std::size_t>(row_stride(shape_.width)); }

  std::size_t frame_size() const { return static_cast<std::size_t>(frame_bytes(shape_.width, shape_.height)); }

  bool reading_failed(const std::string& imageName) {
    std::fprintf(console_, "\nError reading %s \n", imageName.c_str());
    return false;
  }

  bool encoding_failed() {
    std::fprintf(console_, "\nError writing %s: %s \n", outputName_.c_str(), encoded_->error().c_str());
    return false;
  }

  bool writing_failed() {
    std::fprintf(console_, "\nError writing %s \n", outputName_.c_str());
    return false;
  }

  std::FILE* console_;
  const JoinRequest& request_;
  std::uint64_t partLimit_;
  std::string outputName_;
  FileReplacement movie_;
  MovieShape shape_;                          // the first image's size and the frames written
  std::uint32_t seriesLength_ = 0;            // the images counted
  std::optional<AviWriter> writer_;           // from the first image on
  bool sized_ = false;                        // the first image has given the movie's size
  std::unique_ptr<MovieEncoder> encoded_;     // every kind but the AVI, from the first image on
  std::optional<ProgressLine> progress_;      // every kind but the AVI
  std::optional<GifPalette> palette_;         // a GIF's
  bool palettePass_ = false;                  // a GIF's first pass, counting colours
  bool seriesAlpha_ = false;                  // the first image has alpha
  std::unique_ptr<std::uint8_t[]> alpha_;     // the frame's alpha plane, when the movie keeps it
  bool png_ = false;                          // a PNG series, else a TGA series
  std::string extension_;                     // every image's
  std::unique_ptr<PngDecodeAhead> pngAhead_;  // from the second PNG image on
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::unique_ptr<std::uint8_t[]> imageData_;
  std::uint64_t imageDataCapacity_ = 0;
};

}  // namespace

int run(const std::vector<std::string>& args, std::FILE* console) {
  return RunWithPartLimit(args, console, kRiffPartLimit);
}

int RunWithPartLimit(const std::vector<std::string>& args, std::FILE* console, std::uint64_t partLimit) {
  const CommandLine line = ParseCommandLine(args);
  switch (line.action) {
    case CommandLine::Action::Help:
      PrintUsage(console);
      return ConsoleOk(console) ? kSuccess : kFailure;
    case CommandLine::Action::Version:
      std::fputs("reeljoin " SUITE_VERSION "\n", console);
      return ConsoleOk(console) ? kSuccess : kFailure;
    case CommandLine::Action::ManualPage:
      std::fputs(ManualPage().c_str(), console);
      return ConsoleOk(console) ? kSuccess : kFailure;
    case CommandLine::Action::UsageError:
      // Fewer than two names: the usage text, as reeljoin has always
      // answered them; any other fault on standard error.
      if (line.problem.empty()) {
        PrintUsage(console);
        return kFailure;
      }
      std::fputs(UsageErrorText(line.problem).c_str(), stderr);
      return kUsage;
    case CommandLine::Action::Join:
      break;
  }
  SeriesJoin join(console, line.request, partLimit);
  return join.join() ? kSuccess : kFailure;
}

}  // namespace reeljoin
