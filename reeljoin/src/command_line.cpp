/*
 * Turns the program's arguments into a JoinRequest, or into a problem text for the user. One table
 * feeds the shared parser, the help text and the manual page. ParseCommandLine has the shared
 * parser split the arguments, then applies the options, the two file names and the CRF to the same
 * request. The order matters: the CRF limits depend on the movie kind, which is known only once
 * the output name has been read.
 */
#include "reeljoin/command_line.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "suite/app/command_line.h"
#include "suite/app/option_values.h"
#include "suite/app/usage_text.h"

namespace reeljoin {

namespace {

// The command line, one row an option: parsing, --help and the manual page
// come from it. The usage text around the rows is the program's own, as it
// has always read.
constexpr suite::app::OptionRow kOptions[] = {
    {"--fps", "RATE", "frames a second: 24, 29.97, 30000/1001 (default 29.97)"},
    {"--frames", "N", "join at most N images"},
    {"--crf", "N", "quality of an .mp4 (0-51, default 18) or .webm (0-63, default 32)"},
};

constexpr suite::app::ProgramTable kTable{
    .program = "reeljoin",
    .version = SUITE_VERSION,
    .summary =
        "join a numbered series of TGA or PNG images into a movie: an uncompressed AVI, or MP4, MKV, WebM or GIF",
    .usageHead =
        "\nThis program is used to take a series of .tga or .png\n"
        "images and turn them into an uncompressed .avi that\n"
        "can then be manipulated in other programs.\n\n"
        "Usage:  reeljoin [--fps RATE] [--frames N] [--crf N] <fileseries> <output>\n"
        "        reeljoin --help | --version\n\n",
    .usageTail =
        "\nIE: reeljoin myfiles00001 myanim  \n\n"
        "Note: the extensions .tga, .png and .avi may be left out\n"
        "Also make sure the series is in sequential number order\n"
        "as this prog will take the name given as the start of the\n"
        "series\n\n",
    .options = kOptions,
    .helpColumn = 15,
    .maxOperands = 2,
    .extraOperand = "two names only, not also ",
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only ASCII letters change, whatever the locale, so the bytes of a UTF-8 name pass through
// untouched.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `name` ends in `extension` (lower case, with its dot) in any case,
// with something of the file name in front of it: "dir/.tga" is a name.
bool has_extension(std::string_view name, std::string_view extension) {
  // Refusing equal lengths as well keeps `at` at 1 or more, so that name[at - 1] below exists; a
  // bare ".tga" counts as a name.
  if (name.size() <= extension.size()) return false;
  const std::size_t at = name.size() - extension.size();
  if (name[at - 1] == '/') return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (lower(name[at + i]) != extension[i]) return false;
  }
  return true;
}

using suite::app::ParseCount;

// A whole number from `lowest` to `highest`, digits only.
std::optional<int> ParseNumber(std::string_view text, int lowest, int highest) {
  // At most three digits keeps `value` at 999 or less, so the sum below cannot overflow. "018"
  // reads as 18, but "0018" is refused for its length.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// `problem` may be empty: ParseCommandLine passes an empty one when file names are lacking.
CommandLine UsageError(std::string problem) {
  CommandLine line;
  line.problem = std::move(problem);
  return line;
}

// Sets the option `name` from `value`; answers the problem, empty when none.
std::string ApplyOption(std::string_view name, const std::string& value, JoinRequest& request) {
  if (name == "--crf") {
    // Only the text is kept here; ApplyCrf checks it once SetNames has settled the movie kind.
    request.crfText = value;
  } else if (name == "--fps") {
    const std::optional<FrameRate> rate = ParseFrameRate(value);
    if (!rate) return "Invalid frame rate " + value;
    request.rate = *rate;
    request.rateText = value;
  } else {
    // Every name not tested above lands here, so a new row in kOptions needs its own branch, or
    // its value would be read as a frame count.
    const std::optional<std::uint32_t> count = ParseCount(value, std::numeric_limits<std::uint32_t>::max());
    if (!count) return "Invalid frame count " + value;
    request.frameLimit = *count;
  }
  return {};
}

// Splits the image name and completes the movie name. "dir/Shot01.TGA" gives firstImage
// "dir/Shot01" and imageExtension ".TGA", with its case kept. A name with neither extension is
// stored whole, and imageExtension and pngExtension stay as they were.
void SetNames(const std::string& first, const std::string& movie, JoinRequest& request) {
  request.firstImage = first;
  for (std::string_view extension : {".tga", ".png"}) {
    // The test is on `first`, not on the shortened name, so one extension at most comes off:
    // "a.png.tga" becomes "a.png".
    if (has_extension(first, extension)) {
      const std::size_t cut = first.size() - extension.size();
      request.firstImage = first.substr(0, cut);
      request.imageExtension = first.substr(cut);
      request.pngExtension = extension == ".png";
    }
  }
  // A name of no encoded kind means AVI, and the next line adds the missing extension: "clip"
  // becomes "clip.avi" and "clip.mov" becomes "clip.mov.avi", while "clip.AVI" stays as typed.
  request.kind = EncodedKindOf(movie).value_or(MovieKind::Avi);
  request.movie = request.kind != MovieKind::Avi || has_extension(movie, ".avi") ? movie : movie + ".avi";
}

// Reads --crf for the movie's kind; answers the problem, empty when none.
std::string ApplyCrf(JoinRequest& request) {
  if (!request.crfText) return {};
  // A kind without a range takes no CRF at all, so giving the option is reported rather than
  // ignored.
  const std::optional<CrfRange> range = CrfRangeOf(request.kind);
  if (!range) return "--crf is only for .mp4 and .webm movies";
  const std::optional<int> crf = ParseNumber(*request.crfText, range->lowest, range->highest);
  if (!crf) {
    return "Invalid CRF " + *request.crfText + " for " + std::string(MovieExtension(request.kind)) + " (" +
           std::to_string(range->lowest) + " to " + std::to_string(range->highest) + ")";
  }
  request.crf = *crf;
  return {};
}

}  // namespace

std::optional<MovieKind> EncodedKindOf(std::string_view name) {
  // AVI is left out on purpose of the result: ".avi" and an unknown extension both give nullopt,
  // which SetNames turns into MovieKind::Avi.
  for (MovieKind kind : {MovieKind::Mp4, MovieKind::Mkv, MovieKind::Webm, MovieKind::Gif}) {
    if (has_extension(name, MovieExtension(kind))) return kind;
  }
  return std::nullopt;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  const suite::app::ParsedCommandLine parsed = suite::app::ParseCommandLine(kTable, args);
  CommandLine line;
  line.action = suite::app::ActionFor(parsed.action, CommandLine::Action::Join);
  // Any action other than joining ends here with the parser's own problem text, before option
  // values or names are looked at.
  if (line.action != CommandLine::Action::Join) {
    line.problem = parsed.problem;
    return line;
  }
  // Options are applied in table order, not as typed, so of two bad values the one for --fps is
  // reported even when --frames came first.
  for (const suite::app::OptionRow& row : kTable.options) {
    if (const std::optional<std::string_view> value = parsed.Value(row.name)) {
      std::string problem = ApplyOption(row.name, std::string(*value), line.request);
      if (!problem.empty()) return UsageError(std::move(problem));
    }
  }
  // Guards the two index accesses below; a surplus of names is the parser's concern, through
  // maxOperands.
  if (parsed.operands.size() < 2) return UsageError({});
  SetNames(parsed.operands[0], parsed.operands[1], line.request);
  std::string crfProblem = ApplyCrf(line.request);
  if (!crfProblem.empty()) return UsageError(std::move(crfProblem));
  line.action = CommandLine::Action::Join;
  return line;
}

std::string UsageText() { return suite::app::HelpText(kTable); }

std::string UsageErrorText(const std::string& problem) { return suite::app::UsageErrorText(kTable, problem); }

std::string ManualPage() { return suite::app::ManualPage(kTable); }

}  // namespace reeljoin
