#pragma once

// The kinds of movie the program writes, picked by the movie's name: an
// uncompressed AVI (the name ends in ".avi" or in none of the others, and then
// gets ".avi"), H.264 in MP4, lossless FFV1 in Matroska, VP9 in WebM, and an
// animated GIF. Every kind but the AVI is written through FFmpeg's libraries
// (encoded_movie.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace reeljoin {

enum class MovieKind { Avi, Mp4, Mkv, Webm, Gif };

// The kind that `name` asks for by its extension, in any case: ".mp4",
// ".mkv", ".webm" or ".gif" with something of the file name in front of it;
// nothing for any other name, which the AVI writer takes.
std::optional<MovieKind> EncodedKindOf(std::string_view name);

// The extension the kind's files carry, with its dot, lower case.
const char* MovieExtension(MovieKind kind);

// The range of --crf for the kind: 0-51 for MP4 (x264), 0-63 for WebM (VP9);
// nothing for the kinds --crf does not apply to.
struct CrfRange {
  int lowest = 0;
  int highest = 0;
  int standard = 0;  // what a movie without --crf gets: 18 for MP4, 32 for WebM
};
std::optional<CrfRange> CrfRangeOf(MovieKind kind);

// The libavcodec encoder and libavformat muxer of an encoded kind, and the
// codec's name as a user knows it.
struct KindCodec {
  MovieKind kind;
  const char* encoder;  // "libx264", "ffv1", "libvpx-vp9", "gif"
  const char* codec;    // "H.264", "FFV1", "VP9", "GIF"
  const char* muxer;    // "mp4", "matroska", "webm", "gif"
};
// For any kind but avi.
const KindCodec& CodecOf(MovieKind kind);

// The size the encoder is given: MP4's sides rounded up to even (H.264 in
// 4:2:0 takes no odd side), every other kind's as they are.
struct PaddedSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
PaddedSize PaddedSizeOf(MovieKind kind, std::uint32_t width, std::uint32_t height);

// The message for a kind whose encoder is missing, naming the kinds that
// remain, as "this libavcodec has no H.264 encoder (libx264); it can write
// .avi, .mkv, .webm and .gif". `has_encoder` answers for an encoder's name.
std::string MissingEncoderMessage(MovieKind kind, bool (*has_encoder)(const char* name));

}  // namespace reeljoin
