#include "reeljoin/encoded_movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace reeljoin {

namespace {

// The libraries log to stderr by default, x264 a summary at the end of every
// movie. The callback keeps every line off the console and remembers the
// last error, whose words the caller then reports. Encoders log from their
// own threads, hence the lock.
std::mutex log_lock;
std::string last_log_error;  // the last complete error line
std::string log_line;        // an error line still being assembled

void KeepLog(void*, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  char text[1024];
  std::vsnprintf(text, sizeof text, format, arguments);
  const std::lock_guard<std::mutex> hold(log_lock);
  log_line += text;
  if (!log_line.empty() && log_line.back() == '\n') {
    const std::size_t start = log_line.find_first_not_of(" \t\n");
    if (start != std::string::npos) last_log_error = log_line.substr(start, log_line.size() - 1 - start);
    log_line.clear();
  }
}

std::string TakeLogError() {
  const std::lock_guard<std::mutex> hold(log_lock);
  std::string error = std::move(last_log_error);
  last_log_error.clear();
  log_line.clear();
  return error;
}

bool LibavcodecHas(const char* name) { return avcodec_find_encoder_by_name(name) != nullptr; }

std::string LibraryWords(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The AVIO callbacks over the caller's stream. The stream is unbuffered
// (AVIO buffers), so the file holds every byte written when the MP4 muxer
// reads it back for +faststart.
int WriteStream(void* opaque, std::uint8_t* data, int size) {
  std::FILE* const out = static_cast<std::FILE*>(opaque);
  if (std::fwrite(data, 1, static_cast<std::size_t>(size), out) != static_cast<std::size_t>(size)) {
    return AVERROR(EIO);
  }
  return size;
}

std::int64_t SeekStream(void* opaque, std::int64_t offset, int whence) {
  std::FILE* const out = static_cast<std::FILE*>(opaque);
  if (whence == AVSEEK_SIZE) {
    const off_t here = ftello(out);
    if (here < 0 || fseeko(out, 0, SEEK_END) != 0) return AVERROR(EIO);
    const off_t size = ftello(out);
    if (fseeko(out, here, SEEK_SET) != 0) return AVERROR(EIO);
    return size;
  }
  if (fseeko(out, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) return AVERROR(EIO);
  return ftello(out);
}

// Copies a reader's frame (bottom row first, blue, green, red) into a top-down
// image of `width` x `height` pixels of 3 bytes (blue, green, red) or 4 (and
// alpha, 255 where the frame has none), the last column and row repeated
// where the image is larger than the frame.
void pack(const FrameView& frame, std::uint8_t* out, std::ptrdiff_t out_stride, std::uint32_t width,
          std::uint32_t height, int pixelBytes) {
  for (std::uint32_t r = 0; r < height; ++r) {
    const std::uint32_t source_row = frame.height - 1 - std::min(r, frame.height - 1);
    const std::uint8_t* const from = frame.bgr.data() + source_row * frame.stride;
    const std::uint8_t* const alpha =
        frame.alpha.empty() ? nullptr : frame.alpha.data() + std::size_t{source_row} * frame.width;
    std::uint8_t* const to = out + static_cast<std::ptrdiff_t>(r) * out_stride;
    if (pixelBytes == 3) {
      std::memcpy(to, from, std::size_t{frame.width} * 3);
    } else {
      for (std::uint32_t x = 0; x < frame.width; ++x) {
        std::memcpy(to + 4 * x, from + 3 * x, 3);
        to[4 * x + 3] = alpha != nullptr ? alpha[x] : 0xFF;
      }
    }
    for (std::uint32_t x = frame.width; x < width; ++x) {
      std::memcpy(to + x * pixelBytes, to + (frame.width - 1) * pixelBytes, static_cast<std::size_t>(pixelBytes));
    }
  }
}

}  // namespace

struct EncodedMovie::State {
  std::FILE* out = nullptr;
  std::string outPath;
  EncodedMovieSettings settings;
  const GifPalette* palette = nullptr;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;  // what the encoder is given, when swscale makes it
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  int packedBytes = 3;  // a slot's bytes a pixel, when swscale reads it
  std::int64_t next_pts = 0;

  // Frames go from the reading thread to the encoding one through a few
  // slots, so the next image is decoded while this one is encoded: each
  // slot is the frame as the reader's pixels are packed (bgr24 or bgra for
  // swscale; the encoder's own format for FFV1 and GIF).
  static constexpr std::size_t kSlots = 3;
  std::array<AVFrame*, kSlots> slots{};
  std::mutex lock;
  std::condition_variable changed;
  std::deque<AVFrame*> freeSlots;
  std::deque<AVFrame*> readySlots;
  bool ending = false;  // no more frames come
  bool failed = false;  // the encoding thread stopped on an error
  std::thread encoder;

  ~State() {
    sws_freeContext(scale);
    for (AVFrame*& slot : slots) av_frame_free(&slot);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format != nullptr) {
      avformat_free_context(format);
    }
    if (io != nullptr) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

EncodedMovie::EncodedMovie(std::FILE* out, std::string outPath) : state_(std::make_unique<State>()) {
  state_->out = out;
  state_->outPath = std::move(outPath);
}

EncodedMovie::~EncodedMovie() {
  if (state_->encoder.joinable()) StopEncoder();
}

bool EncodedMovie::fail(const std::string& what, int code) {
  const std::string logged = TakeLogError();
  error_ = what;
  if (!logged.empty()) {
    error_ += ": " + logged;
  } else if (code < 0) {
    error_ += ": " + LibraryWords(code);
  }
  return false;
}

bool EncodedMovie::begin(const EncodedMovieSettings& settings, const GifPalette* palette) {
  av_log_set_callback(KeepLog);
  TakeLogError();
  State& s = *state_;
  s.settings = settings;
  s.palette = palette;
  const KindCodec& kind = CodecOf(settings.kind);
  const AVCodec* const encoder = avcodec_find_encoder_by_name(kind.encoder);
  if (encoder == nullptr) return fail(MissingEncoderMessage(settings.kind, LibavcodecHas), 0);

  const PaddedSize size = PaddedSizeOf(settings.kind, settings.width, settings.height);
  if (size.width > INT_MAX / 8 || size.height > INT_MAX / 8) return fail("the frame is too large to encode", 0);
  int rate = 0;
  int scale = 0;
  // FFmpeg's time bases are fractions of two ints: a rate beyond them, once
  // reduced, is refused rather than played at a rate near it.
  if (av_reduce(&rate, &scale, settings.rate.rate, settings.rate.scale, INT_MAX) == 0) {
    return fail("the frame rate " + std::to_string(settings.rate.rate) + "/" + std::to_string(settings.rate.scale) +
                    " does not fit FFmpeg's time base (numbers up to " + std::to_string(INT_MAX) + ")",
                0);
  }

  s.codec = avcodec_alloc_context3(encoder);
  s.packet = av_packet_alloc();
  if (s.codec == nullptr || s.packet == nullptr) return fail("out of memory", AVERROR(ENOMEM));
  AVCodecContext& c = *s.codec;
  c.width = static_cast<int>(size.width);
  c.height = static_cast<int>(size.height);
  c.time_base = AVRational{scale, rate};
  c.framerate = AVRational{rate, scale};
  c.sample_aspect_ratio = AVRational{1, 1};
  c.thread_count = 0;  // as many as the encoder finds useful, as ffmpeg's own default
  AVPixelFormat pixels = AV_PIX_FMT_YUV420P;
  switch (settings.kind) {
    case MovieKind::Mp4:
      av_opt_set(c.priv_data, "preset", "medium", 0);
      av_opt_set_int(c.priv_data, "crf", settings.crf, 0);
      break;
    case MovieKind::Webm:
      if (settings.alpha) pixels = AV_PIX_FMT_YUVA420P;
      c.bit_rate = 0;  // constant quality: CRF alone
      av_opt_set_int(c.priv_data, "crf", settings.crf, 0);
      av_opt_set_int(c.priv_data, "row-mt", 1, 0);
      break;
    case MovieKind::Mkv:
      pixels = settings.alpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR0;
      c.level = 3;
      break;
    case MovieKind::Gif:
    case MovieKind::Avi:
      pixels = AV_PIX_FMT_PAL8;
      break;
  }
  c.pix_fmt = pixels;
  if (pixels == AV_PIX_FMT_YUV420P || pixels == AV_PIX_FMT_YUVA420P) {
    c.colorspace = AVCOL_SPC_BT709;
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
    c.color_range = AVCOL_RANGE_MPEG;
  }

  int status = avformat_alloc_output_context2(&s.format, nullptr, kind.muxer, nullptr);
  if (status < 0 || s.format == nullptr) return fail("cannot start the container", status);
  if ((s.format->oformat->flags & AVFMT_GLOBALHEADER) != 0) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  status = avcodec_open2(s.codec, encoder, nullptr);
  if (status < 0) return fail(std::string("cannot open the ") + kind.codec + " encoder", status);

  s.stream = avformat_new_stream(s.format, nullptr);
  if (s.stream == nullptr) return fail("out of memory", AVERROR(ENOMEM));
  s.stream->time_base = c.time_base;
  s.stream->avg_frame_rate = c.framerate;
  s.stream->r_frame_rate = c.framerate;
  status = avcodec_parameters_from_context(s.stream->codecpar, s.codec);
  if (status < 0) return fail("cannot start the container", status);

  constexpr int kBufferSize = 1 << 16;
  std::setvbuf(s.out, nullptr, _IONBF, 0);
  auto* const buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (buffer != nullptr) s.io = avio_alloc_context(buffer, kBufferSize, 1, s.out, nullptr, WriteStream, SeekStream);
  if (s.io == nullptr) {
    av_free(buffer);
    return fail("out of memory", AVERROR(ENOMEM));
  }
  s.format->pb = s.io;
  s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The MP4 muxer reads the file back by this name to move its index.
  av_freep(&s.format->url);
  s.format->url = av_strdup(("file:" + s.outPath).c_str());
  AVDictionary* options = nullptr;
  if (settings.kind == MovieKind::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
  status = avformat_write_header(s.format, &options);
  av_dict_free(&options);
  if (status < 0) return fail("cannot write the container's header", status);

  AVPixelFormat packed = pixels;
  if (pixels == AV_PIX_FMT_YUV420P || pixels == AV_PIX_FMT_YUVA420P) {
    s.packedBytes = settings.alpha ? 4 : 3;
    packed = settings.alpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    s.scale = sws_getContext(c.width, c.height, packed, c.width, c.height, pixels, SWS_BICUBIC | SWS_ACCURATE_RND,
                             nullptr, nullptr, nullptr);
    if (s.scale == nullptr) return fail("cannot convert the frames to " + std::string(av_get_pix_fmt_name(pixels)), 0);
    // RGB images are full range; the video gets BT.709's matrix, limited range.
    const int* const matrix = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(s.scale, matrix, 1, matrix, 0, 0, 1 << 16, 1 << 16);
    if (!NewFrame(s.frame, pixels)) return false;
  }
  for (AVFrame*& slot : s.slots) {
    if (!NewFrame(slot, packed)) return false;
    s.freeSlots.push_back(slot);
  }
  s.encoder = std::thread([this] { EncodeSlots(); });
  return true;
}

bool EncodedMovie::NewFrame(AVFrame*& frame, int format) {
  frame = av_frame_alloc();
  if (frame == nullptr) return fail("out of memory", AVERROR(ENOMEM));
  frame->format = format;
  frame->width = state_->codec->width;
  frame->height = state_->codec->height;
  const int status = av_frame_get_buffer(frame, 0);
  return status >= 0 || fail("out of memory", status);
}

bool EncodedMovie::AddFrame(const FrameView& frame) {
  State& s = *state_;
  AVFrame* slot = nullptr;
  {
    std::unique_lock<std::mutex> hold(s.lock);
    s.changed.wait(hold, [&] { return s.failed || !s.freeSlots.empty(); });
    if (s.failed) {
      hold.unlock();
      return StopEncoder();
    }
    slot = s.freeSlots.front();
    s.freeSlots.pop_front();
  }
  // The encoder may still hold a reference to what the slot carried.
  const int status = av_frame_make_writable(slot);
  if (status < 0) {
    StopEncoder();
    return fail("out of memory", status);
  }
  if (s.scale != nullptr) {
    pack(frame, slot->data[0], slot->linesize[0], static_cast<std::uint32_t>(slot->width),
         static_cast<std::uint32_t>(slot->height), s.packedBytes);
  } else if (s.settings.kind == MovieKind::Mkv) {
    pack(frame, slot->data[0], slot->linesize[0], frame.width, frame.height, 4);
  } else {
    s.palette->map(frame, slot->data[0], slot->linesize[0]);
    std::memcpy(slot->data[1], s.palette->entries().data(), AVPALETTE_SIZE);
  }
  slot->pts = s.next_pts++;
  {
    const std::lock_guard<std::mutex> hold(s.lock);
    s.readySlots.push_back(slot);
  }
  s.changed.notify_all();
  return true;
}

void EncodedMovie::EncodeSlots() {
  State& s = *state_;
  for (;;) {
    AVFrame* slot = nullptr;
    {
      std::unique_lock<std::mutex> hold(s.lock);
      s.changed.wait(hold, [&] { return s.ending || !s.readySlots.empty(); });
      if (s.readySlots.empty()) return;
      slot = s.readySlots.front();
      s.readySlots.pop_front();
    }
    const bool encoded = encode(slot);
    {
      const std::lock_guard<std::mutex> hold(s.lock);
      s.freeSlots.push_back(slot);
      if (!encoded) s.failed = true;
    }
    s.changed.notify_all();
    if (!encoded) return;
  }
}

bool EncodedMovie::encode(AVFrame* slot) {
  State& s = *state_;
  AVFrame* given = slot;
  if (s.scale != nullptr) {
    const int status = av_frame_make_writable(s.frame);
    if (status < 0) return fail("out of memory", status);
    sws_scale(s.scale, slot->data, slot->linesize, 0, slot->height, s.frame->data, s.frame->linesize);
    s.frame->pts = slot->pts;
    given = s.frame;
  }
  const int status = avcodec_send_frame(s.codec, given);
  if (status < 0) return fail("cannot encode a frame", status);
  return drain(false);
}

bool EncodedMovie::StopEncoder() {
  State& s = *state_;
  if (!s.encoder.joinable()) return false;
  {
    const std::lock_guard<std::mutex> hold(s.lock);
    s.ending = true;
  }
  s.changed.notify_all();
  s.encoder.join();
  return !s.failed;
}

bool EncodedMovie::drain(bool to_end) {
  State& s = *state_;
  for (;;) {
    int status = avcodec_receive_packet(s.codec, s.packet);
    if (status == AVERROR(EAGAIN) && !to_end) return true;
    if (status == AVERROR_EOF) return true;
    if (status < 0) return fail("cannot encode a frame", status);
    // Every frame lasts one tick of the encoder's time base.
    s.packet->duration = 1;
    av_packet_rescale_ts(s.packet, s.codec->time_base, s.stream->time_base);
    s.packet->stream_index = s.stream->index;
    status = av_interleaved_write_frame(s.format, s.packet);
    if (status < 0) return fail("cannot write a frame", status);
  }
}

bool EncodedMovie::finish() {
  State& s = *state_;
  if (!StopEncoder()) return false;
  int status = avcodec_send_frame(s.codec, nullptr);
  if (status < 0) return fail("cannot encode a frame", status);
  if (!drain(true)) return false;
  status = av_write_trailer(s.format);
  if (status < 0) return fail("cannot finish the container", status);
  avio_flush(s.io);
  if (s.io->error < 0) return fail("cannot write the file", s.io->error);
  return true;
}

}  // namespace reeljoin

reeljoin::MovieEncoder* reeljoin_new_encoder(std::FILE* out, const char* outPath) {
  return new (std::nothrow) reeljoin::EncodedMovie(out, outPath);
}
