/*
 * Holds what sets one movie kind apart from another: extension, CRF range, encoder and written
 * frame size. The encoder lookup and the missing-encoder message share one table, which has no row
 * for Avi, the kind written without an encoder.
 */
#include "reeljoin/movie_kind.h"

#include <array>
#include <vector>

namespace reeljoin {

namespace {

constexpr std::array<KindCodec, 4> kCodecs{{{MovieKind::Mp4, "libx264", "H.264", "mp4"},
                                            {MovieKind::Mkv, "ffv1", "FFV1", "matroska"},
                                            {MovieKind::Webm, "libvpx-vp9", "VP9", "webm"},
                                            {MovieKind::Gif, "gif", "GIF", "gif"}}};

}  // namespace

const char* MovieExtension(MovieKind kind) {
  switch (kind) {
    case MovieKind::Mp4:
      return ".mp4";
    case MovieKind::Mkv:
      return ".mkv";
    case MovieKind::Webm:
      return ".webm";
    case MovieKind::Gif:
      return ".gif";
    case MovieKind::Avi:
      break;
  }
  return ".avi";
}

std::optional<CrfRange> CrfRangeOf(MovieKind kind) {
  if (kind == MovieKind::Mp4) return CrfRange{0, 51, 18};
  if (kind == MovieKind::Webm) return CrfRange{0, 63, 32};
  return std::nullopt;
}

// A kind without a row gets the first one, Mp4's, so the reference is valid for every kind.
const KindCodec& CodecOf(MovieKind kind) {
  for (const KindCodec& each : kCodecs) {
    if (each.kind == kind) return each;
  }
  return kCodecs[0];
}

// Adding the lowest bit rounds an odd side up to even: for Mp4, 641x480 becomes 642x480.
PaddedSize PaddedSizeOf(MovieKind kind, std::uint32_t width, std::uint32_t height) {
  if (kind != MovieKind::Mp4) return {width, height};
  return {width + (width & 1U), height + (height & 1U)};
}

std::string MissingEncoderMessage(MovieKind kind, bool (*has_encoder)(const char* name)) {
  const KindCodec& wanted = CodecOf(kind);
  // Avi heads the list unasked, as it needs no encoder; with the mkv and gif encoders present it
  // reads ".avi, .mkv and .gif".
  std::vector<std::string> remaining{".avi"};
  for (const KindCodec& each : kCodecs) {
    if (each.kind != kind && has_encoder(each.encoder)) remaining.push_back(MovieExtension(each.kind));
  }
  std::string list;
  for (std::size_t i = 0; i < remaining.size(); ++i) {
    if (i > 0) list += i + 1 == remaining.size() ? " and " : ", ";
    list += remaining[i];
  }
  return std::string("this libavcodec has no ") + wanted.codec + " encoder (" + wanted.encoder + "); it can write " +
         list;
}

}  // namespace reeljoin
