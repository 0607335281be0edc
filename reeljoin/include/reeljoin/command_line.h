#pragma once

// The command line of the program:
//
//   reeljoin [--fps RATE] [--frames N] [--crf N] FIRST MOVIE
//   reeljoin --help
//   reeljoin --version
//
// Options may stand before, between or after the two names, as "--fps RATE"
// or "--fps=RATE", by the suite's rules (suite/app/option_table.h): -h is
// --help, an option given twice or a third name is a usage error; "--" ends
// the options, so a name after it may begin with "--". A word that starts
// with one '-' only is a name ("-", "-x"), -h aside.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "reeljoin/frame_rate.h"
#include "reeljoin/movie_kind.h"

namespace reeljoin {

// What a run joins, as the user meant it.
struct JoinRequest {
  // FIRST without its extension: the name the series steps from.
  std::string firstImage;
  // The extension FIRST was given with, as typed (".tga", ".PNG", ...), which
  // every image of the series then carries; empty when FIRST had none, and
  // the series is then found as ".tga" or else ".png".
  std::string imageExtension;
  // Whether that extension is ".png" in any case: the images are PNG, else TGA.
  bool pngExtension = false;
  // The movie's file name: MOVIE as given when it ends in ".avi", ".mp4",
  // ".mkv", ".webm" or ".gif" (any case), else MOVIE followed by ".avi".
  std::string movie;
  // The kind that name picks (movie_kind.h).
  MovieKind kind = MovieKind::Avi;
  // --crf as typed, and as read for the kind: only MP4 and WebM take it.
  std::optional<std::string> crfText;
  std::optional<int> crf;
  FrameRate rate = kDefaultFrameRate;
  // The rate as typed after --fps, for the message that refuses it.
  std::string rateText = "29.97";
  // Join at most this many images.
  std::uint32_t frameLimit = std::numeric_limits<std::uint32_t>::max();
};

struct CommandLine {
  enum class Action { Join, Help, Version, ManualPage, UsageError };
  Action action = Action::UsageError;
  // For UsageError: what is wrong, without the program's name or a line end
  // ("unknown option --fast", "--fps needs a value", "Invalid frame rate 0",
  // "Invalid frame count x", "--crf is only for .mp4 and .webm movies",
  // "Invalid CRF 60 for .mp4 (0 to 51)"), or empty when fewer than two names were given,
  // which the usage text alone answers.
  std::string problem;
  JoinRequest request;  // meaningful for join only
};

// Reads the arguments after the program name: -h or --help wins wherever it
// stands among the options, then --version (and the hidden --manual-page);
// otherwise the first fault makes it a usage error. A frame count is a whole number from 1 to 4294967295; a rate
// is what ParseFrameRate reads. --crf is read once the movie's name is
// known: a whole number in CrfRangeOf(kind), for MP4 and WebM movies only.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text --help prints, and a run with fewer than two names.
std::string UsageText();

// What a usage error with a problem prints on standard error: "reeljoin:
// PROBLEM", a blank line and the usage text.
std::string UsageErrorText(const std::string& problem);

// The manual page reeljoin.1, from the same option table as UsageText.
std::string ManualPage();

}  // namespace reeljoin
