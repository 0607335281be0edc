#include "reelrender/command_line.h"

#include <string_view>
#include <tuple>
#include <utility>

#include "suite/frame_rate.h"

namespace reelrender {

namespace {

constexpr std::uint32_t kLargestSide = 65535;
constexpr std::uint32_t kLargestJobs = 65535;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A whole number from 0 to `largest`, digits only.
std::optional<std::uint32_t> parse_whole(std::string_view text, std::uint32_t largest) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > largest) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// A whole number from 1 to `largest`, digits only.
std::optional<std::uint32_t> parse_count(std::string_view text, std::uint32_t largest) {
  const std::optional<std::uint32_t> value = parse_whole(text, largest);
  if (value == 0) return std::nullopt;
  return value;
}

// Skips the digits at `at`; answers how many there were.
std::size_t skip_digits(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return at - start;
}

// A decimal number as POV-Ray reads one on its command line: an optional
// sign, digits with at most one point among or around them, and an optional
// exponent ("-1.5", "2", ".25", "1e3").
bool is_decimal(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = skip_digits(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += skip_digits(text, at);
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (skip_digits(text, at) == 0) return false;
  }
  return at == text.size();
}

constexpr std::uint32_t kLargestTimeout = 86400000;

CommandLine usage_error(std::string problem) {
  CommandLine line;
  line.problem = std::move(problem);
  return line;
}

bool takes_value(std::string_view name) {
  return name == "--format" || name == "--size" || name == "--jobs" || name == "--hosts" ||
         name == "--with" || name == "--movie" || name == "--fps" || name == "--frames" || name == "--clock" ||
         name == "--timeout" || name == "--order";
}

bool is_flag(std::string_view name) { return name == "--antialias" || name == "--force" || name == "--cyclic"; }

// The options that only a clock animation takes, as parse_command_line
// meets them before it knows whether --frames comes.
struct AnimationOptions {
  std::optional<std::pair<std::string, std::string>> clock;
  bool cyclic = false;
};

// Sets the option `name` from `value`; answers the problem, empty when none.
std::string apply_option(std::string_view name, const std::string& value, RenderRequest& request,
                         AnimationOptions& animation) {
  const std::string invalid = "invalid value for " + std::string(name) + ": " + value;
  if (name == "--frames") {
    const std::size_t dash = value.find('-');
    if (dash == std::string::npos) return invalid;
    const auto first = parse_whole(std::string_view(value).substr(0, dash), kLargestFrame);
    const auto last = parse_whole(std::string_view(value).substr(dash + 1), kLargestFrame);
    if (!first || !last || *first > *last) return invalid;
    // Every frame is planned up front, a few hundred bytes each.
    if (*last - *first >= kLargestAnimation) {
      return "--frames " + value + " is more than " + std::to_string(kLargestAnimation) +
             " frames; render it in parts";
    }
    // POV-Ray renders 0-0 and 1-1 as a still, without a frame number.
    if (*first == *last && *last <= 1) {
      return "--frames " + value + " is one still to POV-Ray, not an animation; render the scene without --frames";
    }
    request.animation = ClockAnimation{*first, *last};
  } else if (name == "--clock") {
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos) return invalid;
    std::string initial = value.substr(0, comma);
    std::string final = value.substr(comma + 1);
    if (!is_decimal(initial) || !is_decimal(final)) return invalid;
    animation.clock.emplace(std::move(initial), std::move(final));
  } else if (name == "--timeout") {
    const auto seconds = parse_count(value, kLargestTimeout);
    if (!seconds) return invalid;
    request.timeout_seconds = *seconds;
  } else if (name == "--order") {
    if (value == "in-order") {
      request.order = FrameOrder::in_order;
    } else if (value == "spread") {
      request.order = FrameOrder::spread;
    } else {
      return invalid;
    }
  } else if (name == "--format") {
    if (value == "tga") {
      request.format = ImageFormat::tga;
    } else if (value == "tga-rle") {
      request.format = ImageFormat::tga_rle;
    } else if (value == "png") {
      request.format = ImageFormat::png;
    } else {
      return invalid;
    }
  } else if (name == "--size") {
    const std::size_t x = value.find('x');
    if (x == std::string::npos) return invalid;
    const auto width = parse_count(std::string_view(value).substr(0, x), kLargestSide);
    const auto height = parse_count(std::string_view(value).substr(x + 1), kLargestSide);
    if (!width || !height) return invalid;
    request.width = *width;
    request.height = *height;
  } else if (name == "--jobs") {
    const auto jobs = parse_count(value, kLargestJobs);
    if (!jobs) return invalid;
    request.jobs = *jobs;
  } else if (name == "--fps") {
    if (!suite::ParseFrameRate(value)) return invalid;
    request.fps = value;
  } else if (value.empty()) {
    return invalid;  // a file name
  } else if (name == "--hosts") {
    request.hosts_file = value;
  } else if (name == "--with") {
    request.with_files.push_back(value);
  } else {
    request.movie = value;
  }
  return {};
}

}  // namespace

const char* image_extension(ImageFormat format) { return format == ImageFormat::png ? ".png" : ".tga"; }

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  RenderRequest& request = line.request;
  AnimationOptions animation;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      request.povray_options.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      request.scenes.push_back(arg);
      continue;
    }
    if (arg == "--help" || arg == "--version") {
      line.action = arg == "--help" ? CommandLine::Action::help : CommandLine::Action::version;
      return line;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (is_flag(name)) {
      if (equals != std::string::npos) return usage_error(name + " takes no value");
      (name == "--force" ? request.force : name == "--cyclic" ? animation.cyclic : request.antialias) = true;
      continue;
    }
    if (!takes_value(name)) return usage_error("unknown option " + arg);
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return usage_error("missing value for " + name);
    }
    std::string problem = apply_option(name, value, request, animation);
    if (!problem.empty()) return usage_error(std::move(problem));
  }
  if (request.scenes.empty()) return usage_error("no scene given");
  if (!request.fps.empty() && request.movie.empty()) return usage_error("--fps needs --movie");
  if (request.animation) {
    if (request.scenes.size() > 1) {
      return usage_error("--frames renders one scene's animation; more than one scene given");
    }
    if (animation.clock) std::tie(request.animation->initial_clock, request.animation->final_clock) = *animation.clock;
    request.animation->cyclic = animation.cyclic;
  } else if (animation.clock || animation.cyclic) {
    return usage_error(std::string(animation.clock ? "--clock" : "--cyclic") + " needs --frames");
  }
  line.action = CommandLine::Action::render;
  return line;
}

std::string usage_text() {
  return "usage: reelrender [options] SCENE... [-- POV-RAY-OPTION...]\n"
         "       reelrender [options] --frames FIRST-LAST SCENE [-- POV-RAY-OPTION...]\n"
         "       reelrender --help | --version\n"
         "\n"
         "Renders each scene with POV-Ray into an image beside it (same name), on\n"
         "every core of this machine or of the machines in --hosts, through GNU\n"
         "parallel. A frame whose image is complete and newer than its scene is kept.\n"
         "\n"
         "  --format tga|tga-rle|png  image format (default png)\n"
         "  --size WxH                image size in pixels (default 320x240)\n"
         "  --antialias               antialias, threshold 0.3 (+A0.3)\n"
         "  --jobs N                  frames rendered at once on each machine\n"
         "                            (default: 4 a core, fewer if memory is short)\n"
         "  --hosts FILE              machines to render on: GNU parallel's login file,\n"
         "                            one [ncpus/]host a line, ':' for this machine\n"
         "  --with FILE               send FILE to every machine too (include files,\n"
         "                            textures); may be repeated\n"
         "  --force                   render every frame, rendered or not\n"
         "  --movie NAME              when every frame is rendered, join the images\n"
         "                            into NAME.avi with reeljoin\n"
         "  --fps RATE                the movie's frame rate: 24, 29.97, 30000/1001\n"
         "                            (default: reeljoin's, 29.97)\n"
         "  --frames FIRST-LAST       render frames FIRST to LAST of SCENE's own clock\n"
         "                            animation (+KFI/+KFF), one job a frame; the\n"
         "                            images are named as POV-Ray names them (spin01.png)\n"
         "  --clock A,B               the clock at the first and last frame (default 0,1)\n"
         "  --cyclic                  cyclic animation (+KC)\n"
         "  --order in-order|spread   the order frames start in; spread: first, last,\n"
         "                            middle, quarters ... (default in-order)\n"
         "  --timeout SECONDS         stop a try of a frame that runs longer; it counts\n"
         "                            as failed\n"
         "  --                        the arguments after it go to POV-Ray as they are\n"
         "\n"
         "A frame that fails is tried once more; then its POV-Ray log is kept as\n"
         "NAME.log beside the scene (NAME.reelrender.log when a file of yours has\n"
         "that name). Exit status: 0 every frame rendered (and the movie joined),\n"
         "1 otherwise, 2 usage error.\n";
}

}  // namespace reelrender
