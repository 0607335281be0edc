/*
 * Turns the program's arguments into a RenderRequest, or into a one-line problem that stops the
 * run before any rendering. A table of options drives the shared parser, which sorts the arguments
 * into flags, option values, scenes and the arguments passed on to POV-Ray. Each option value then
 * goes through one function that checks and stores it, and the first refusal ends the parsing.
 * Rules that tie options together come last, since they need every option's value at hand. What
 * belongs to an animation waits in a holder of its own until it is known whether --frames was
 * given.
 */
#include "reelrender/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "suite/app/command_line.h"
#include "suite/app/option_values.h"
#include "suite/app/usage_text.h"
#include "suite/frame_rate.h"

namespace reelrender {

namespace {

constexpr std::uint32_t kLargestSide = 65535;
constexpr std::uint32_t kLargestJobs = 65535;

// Compares plain characters instead of calling std::isdigit, which is undefined for negative char
// values and so for bytes outside ASCII.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

using suite::app::ParseCount;
using suite::app::ParseWhole;

// Skips the digits at `at`; answers how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at - start;
}

// A decimal number as POV-Ray reads one on its command line: an optional
// sign, digits with at most one point among or around them, and an optional
// exponent ("-1.5", "2", ".25", "1e3").
bool IsDecimal(std::string_view text) {
  // `at` moves once from left to right over sign, digits, point and exponent; the text counts as a
  // number only if nothing is left at the end. The syntax is checked by hand because strtod would
  // also take hexadecimal, "inf", "nan" and trailing text.
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  // Counts the digits on both sides of the point together, so "2." and ".25" both pass, while ".",
  // "+" and the empty text have none and are refused.
  std::size_t digits = SkipDigits(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += SkipDigits(text, at);
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    // An exponent mark needs a digit after its optional sign: "1e3" passes, "1e" and "1e+" do not.
    if (SkipDigits(text, at) == 0) return false;
  }
  // Refuses leftovers: in "1.2.3" the walk stops at the second point, with `at` 3 of 5.
  return at == text.size();
}

// In seconds: 1000 days of 86400.
constexpr std::uint32_t kLargestTimeout = 86400000;

// Whether reeljoin writes the movie `name` as an AVI: a name that does not
// end in one of its encoded kinds' extensions (".mp4", ".mkv", ".webm",
// ".gif", in any case, after something of the file name).
bool JoinsIntoAvi(std::string_view name) {
  // Only the part after the last slash is looked at, so a folder called "old.mp4" does not decide
  // the movie's kind.
  const std::size_t slash = name.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  for (std::string_view extension : {".mp4", ".mkv", ".webm", ".gif"}) {
    // A file name that is nothing but the extension, such as ".mp4", has no name before it and so
    // still counts as an AVI.
    if (file.size() <= extension.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < extension.size(); ++i) {
      const char c = file[file.size() - extension.size() + i];
      // Lowers A to Z only, whatever the locale, so "CLIP.MP4" matches ".mp4".
      same = same && (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == extension[i];
    }
    if (same) return false;
  }
  return true;
}

// The rules of --motion-blur and --shutter that need the whole command line;
// sets the shutter. Answers the problem, empty when none.
std::string CheckMotionBlur(RenderRequest& request, std::optional<double> shutter) {
  // A --shutter without --motion-blur is refused rather than silently ignored, which is why it
  // arrives as an optional and not as a number with a default.
  if (!request.motionBlur) return shutter ? "--shutter needs --motion-blur" : "";
  if (!request.animation) {
    return "--motion-blur needs --frames: a series (one scene a frame) has no clock between its frames to blur over";
  }
  const ClockAnimation& animation = *request.animation;
  // One frame is enough when the animation is cyclic, so --cyclic must already be stored in the
  // request when this runs.
  if (animation.first == animation.last && !animation.cyclic) {
    return "--motion-blur needs two frames or more (or --cyclic): POV-Ray gives one frame no clock_delta";
  }
  // Counts renders, not frames: 1-100 with 8 renders a frame makes 800. The product is taken in 64
  // bits so that it cannot wrap round and slip under the limit; the frame count itself was bounded
  // when --frames was read.
  const std::uint64_t renders = std::uint64_t{animation.last - animation.first + 1} * request.motionBlur->subFrames;
  if (renders > kLargestAnimation) {
    return "--frames " + std::to_string(animation.first) + "-" + std::to_string(animation.last) +
           " with --motion-blur " + std::to_string(request.motionBlur->subFrames) + " is more than " +
           std::to_string(kLargestAnimation) + " renders; render it in parts";
  }
  // Without --shutter the value that MotionBlur starts with stays.
  if (shutter) request.motionBlur->shutter = *shutter;
  return {};
}

// Starts from a fresh CommandLine, so nothing of a half-filled request goes out with the problem.
CommandLine UsageError(std::string problem) {
  CommandLine line;
  line.problem = std::move(problem);
  return line;
}

// The command line, one row an option: parsing, --help and the manual page
// come from it.
constexpr suite::app::OptionRow kOptions[] = {
    {"--format", "tga|tga-rle|png", "image format (default png)"},
    {"--size", "WxH", "image size in pixels (default 320x240)"},
    {"--antialias", "", "antialias, threshold 0.3 (+A0.3)"},
    {"--jobs", "N", "frames rendered at once on each machine\n(default: 4 a core, fewer if memory is short)"},
    {"--hosts", "FILE",
     "machines to render on: GNU parallel's login file,\none [ncpus/]host a line, ':' for this machine"},
    {"--with", "FILE", "send FILE to every machine too (include files,\ntextures); may be repeated", true},
    {"--force", "", "render every frame, rendered or not"},
    {"--movie", "NAME",
     "when every frame is rendered, join the images\ninto NAME with reeljoin: .mp4, .mkv, .webm, .gif\nas named, any other NAME as NAME.avi"},
    {"--fps", "RATE", "the movie's frame rate: 24, 29.97, 30000/1001\n(default: reeljoin's, 29.97)"},
    {"--frames", "FIRST-LAST",
     "render frames FIRST to LAST of SCENE's own clock\nanimation (+KFI/+KFF), one job a frame; the\nimages are named "
     "as POV-Ray names them (spin01.png)"},
    {"--clock", "A,B", "the clock at the first and last frame (default 0,1)"},
    {"--cyclic", "", "cyclic animation (+KC)"},
    {"--order", "in-order|spread",
     "the order frames start in; spread: first, last,\nmiddle, quarters ... (default in-order)"},
    {"--timeout", "SECONDS", "stop a try of a frame that runs longer; it counts\nas failed"},
    {"--report", "FILE.html",
     "keep a page of the run in FILE.html: every frame's\nstate and thumbnail, the rate, the time left"},
    {"--motion-blur", "N",
     "each frame the mean in linear light of N renders\n(2-64) at clocks spread over the open shutter;\nonly with "
     "--frames"},
    {"--shutter", "S", "the fraction of a frame the shutter is open,\n0 < S <= 1 (default 0.5)"},
};

// The options that only a clock animation takes, gathered before it is
// known whether --frames is given.
struct AnimationOptions {
  // The two clock values as they were typed: they are checked as numbers but never converted here,
  // so no digit is lost to rounding.
  std::optional<std::pair<std::string, std::string>> clock;
  bool cyclic = false;
  std::optional<double> shutter;
};

constexpr suite::app::ProgramTable kTable{
    .program = "reelrender",
    .version = SUITE_VERSION,
    .summary = "render a series of POV-Ray scenes on every core or many machines",
    .usageHead =
        "usage: reelrender [options] SCENE... [-- POV-RAY-OPTION...]\n"
        "       reelrender [options] --frames FIRST-LAST SCENE [-- POV-RAY-OPTION...]\n"
        "       reelrender --help | --version\n"
        "\n"
        "Renders each scene with POV-Ray into an image beside it (same name), on\n"
        "every core of this machine or of the machines in --hosts, through GNU\n"
        "parallel. A frame whose image is complete and newer than its scene is kept.\n"
        "\n",
    .usageTail =
        "  --                        the arguments after it go to POV-Ray as they are\n"
        "\n"
        "A frame that fails is tried once more; then its POV-Ray log is kept as\n"
        "NAME.log beside the scene (NAME.reelrender.log when a file of yours has\n"
        "that name). Exit status: 0 every frame rendered (and the movie joined),\n"
        "1 otherwise, 2 usage error.\n",
    .options = kOptions,
    .helpColumn = 28,
    .passesOn = true,
};

// Sets the option `name` from `value`; answers the problem, empty when none.
std::string ApplyOption(std::string_view name, const std::string& value, RenderRequest& request,
                        AnimationOptions& animation) {
  // Made ahead of the branches because nearly all of them can answer it. Values go into `request`,
  // except those of --clock and --shutter, which go into `animation` until the whole line has been
  // read.
  const std::string invalid = "invalid value for " + std::string(name) + ": " + value;
  if (name == "--frames") {
    const std::size_t dash = value.find('-');
    if (dash == std::string::npos) return invalid;
    const auto first = ParseWhole(std::string_view(value).substr(0, dash), kLargestFrame);
    const auto last = ParseWhole(std::string_view(value).substr(dash + 1), kLargestFrame);
    // FIRST > LAST must be refused before the subtraction below, which is unsigned and would wrap
    // round. That difference is one less than the number of frames, hence the >= there: a range of
    // exactly kLargestAnimation frames still passes.
    if (!first || !last || *first > *last) return invalid;
    // Every frame is planned up front, a few hundred bytes each.
    if (*last - *first >= kLargestAnimation) {
      return "--frames " + value + " is more than " + std::to_string(kLargestAnimation) + " frames; render it in parts";
    }
    // POV-Ray renders 0-0 and 1-1 as a still, without a frame number.
    if (*first == *last && *last <= 1) {
      // A single frame with a higher number, such as 5-5, goes on as an animation of one frame.
      return "--frames " + value + " is one still to POV-Ray, not an animation; render the scene without --frames";
    }
    // Holds only the range so far; ParseCommandLine adds the clock values and the cyclic flag
    // afterwards.
    request.animation = ClockAnimation{*first, *last};
  } else if (name == "--clock") {
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos) return invalid;
    std::string initial = value.substr(0, comma);
    // Everything after the first comma is the final clock, so "0,1,2" leaves "1,2", which
    // IsDecimal refuses.
    std::string final = value.substr(comma + 1);
    if (!IsDecimal(initial) || !IsDecimal(final)) return invalid;
    animation.clock.emplace(std::move(initial), std::move(final));
  } else if (name == "--motion-blur") {
    const auto subFrames = ParseCount(value, kLargestSubFrames);
    // A mean needs two renders at least, so 1 is refused although it is a valid count.
    if (!subFrames || *subFrames < 2) return invalid;
    request.motionBlur = MotionBlur{*subFrames};
  } else if (name == "--shutter") {
    // strtod sees only text that IsDecimal passed, as it would read "0.5x" as 0.5. Refused text
    // becomes 0, which the range check below turns away, as it does "1e999", which overflows to
    // infinity.
    const double shutter = IsDecimal(value) ? std::strtod(value.c_str(), nullptr) : 0;
    if (!(shutter > 0 && shutter <= 1)) return invalid;
    animation.shutter = shutter;
  } else if (name == "--timeout") {
    const auto seconds = ParseCount(value, kLargestTimeout);
    if (!seconds) return invalid;
    request.timeoutSeconds = *seconds;
  } else if (name == "--order") {
    if (value == "in-order") {
      request.order = FrameOrder::InOrder;
    } else if (value == "spread") {
      request.order = FrameOrder::Spread;
    } else {
      return invalid;
    }
  } else if (name == "--format") {
    if (value == "tga") {
      request.format = ImageFormat::Tga;
    } else if (value == "tga-rle") {
      request.format = ImageFormat::TgaRle;
    } else if (value == "png") {
      request.format = ImageFormat::Png;
    } else {
      return invalid;
    }
  } else if (name == "--size") {
    const std::size_t x = value.find('x');
    if (x == std::string::npos) return invalid;
    const auto width = ParseCount(std::string_view(value).substr(0, x), kLargestSide);
    const auto height = ParseCount(std::string_view(value).substr(x + 1), kLargestSide);
    if (!width || !height) return invalid;
    request.width = *width;
    request.height = *height;
  } else if (name == "--jobs") {
    const auto jobs = ParseCount(value, kLargestJobs);
    if (!jobs) return invalid;
    request.jobs = *jobs;
  } else if (name == "--fps") {
    if (!suite::ParseFrameRate(value)) return invalid;
    // Kept as text, but only after it parsed: ParseCommandLine parses it again and dereferences
    // the answer without a check.
    request.fps = value;
  } else if (value.empty()) {
    return invalid;  // a file name
  } else if (name == "--hosts") {
    request.hostsFile = value;
  } else if (name == "--with") {
    request.withFiles.push_back(value);
  } else if (name == "--report") {
    request.reportFile = value;
  } else {
    // Takes every name not matched above, which today is --movie alone. A new option with a value
    // needs its own branch before this one, or its value would become the movie's name.
    request.movie = value;
  }
  return {};
}

}  // namespace

// Both TGA kinds share one extension, so a file's name does not tell whether it is run-length
// encoded.
const char* ImageExtension(ImageFormat format) { return format == ImageFormat::Png ? ".png" : ".tga"; }

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  const suite::app::ParsedCommandLine parsed = suite::app::ParseCommandLine(kTable, args);
  CommandLine line;
  line.action = suite::app::ActionFor(parsed.action, CommandLine::Action::Render);
  // For any action but rendering, the answer carries just the parser's action and problem; the
  // request is left as it started.
  if (line.action != CommandLine::Action::Render) {
    line.problem = parsed.problem;
    return line;
  }
  RenderRequest& request = line.request;
  request.scenes = parsed.operands;
  request.povrayOptions = parsed.passed;
  request.force = parsed.Given("--force");
  request.antialias = parsed.Given("--antialias");
  AnimationOptions animation;
  animation.cyclic = parsed.Given("--cyclic");
  // Each option's values in the table's order; the first refused one is the
  // problem.
  for (const suite::app::OptionRow& row : kTable.options) {
    // Rows without a value column are flags, already read with Given above.
    if (row.values.empty()) continue;
    for (const std::string_view value : parsed.Values(row.name)) {
      std::string problem = ApplyOption(row.name, std::string(value), request, animation);
      if (!problem.empty()) return UsageError(std::move(problem));
    }
  }
  if (request.scenes.empty()) return UsageError("no scene given");
  if (!request.fps.empty() && request.movie.empty()) return UsageError("--fps needs --movie");
  if (request.animation) {
    if (request.scenes.size() > 1) {
      return UsageError("--frames renders one scene's animation; more than one scene given");
    }
    // Without --clock the clock values that ClockAnimation starts with stay.
    if (animation.clock) std::tie(request.animation->initialClock, request.animation->finalClock) = *animation.clock;
    request.animation->cyclic = animation.cyclic;
  } else if (animation.clock || animation.cyclic) {
    // When both are given without --frames, the message names --clock.
    return UsageError(std::string(animation.clock ? "--clock" : "--cyclic") + " needs --frames");
  }
  // Has to follow the animation block, because it reads the cyclic flag set there.
  if (std::string problem = CheckMotionBlur(request, animation.shutter); !problem.empty()) {
    return UsageError(std::move(problem));
  }
  // An AVI movie's frames are --size, 24-bit rows padded to four bytes as
  // reeljoin writes them: a rate whose bytes a second do not fit them would
  // stop the join after every frame had been rendered.
  if (!request.fps.empty() && JoinsIntoAvi(request.movie)) {
    // Rounds each row up to a multiple of four: 321 pixels make 963 bytes, padded to 964, and 240
    // such rows 231360 bytes. The ULL keeps the whole product in 64 bits; at 65535 pixels a side
    // it is over 12 thousand million, too large for 32.
    const std::uint64_t frame_bytes = (3ULL * request.width + 3) / 4 * 4 * request.height;
    if (!suite::BytesPerSecond(frame_bytes, *suite::ParseFrameRate(request.fps))) {
      return UsageError("invalid value for --fps: " + request.fps + " (too fast for frames of " +
                        std::to_string(request.width) + "x" + std::to_string(request.height) + ")");
    }
  }
  line.action = CommandLine::Action::Render;
  return line;
}

std::string UsageText() { return suite::app::HelpText(kTable); }

std::string ManualPage() { return suite::app::ManualPage(kTable); }

}  // namespace reelrender
