#include "reeljoin/command_line.h"

#include <limits>
#include <optional>
#include <string_view>

namespace reeljoin {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `name` ends in `extension` (lower case, with its dot) in any case,
// with something of the file name in front of it: "dir/.tga" is a name.
bool has_extension(std::string_view name, std::string_view extension) {
  if (name.size() <= extension.size()) return false;
  const std::size_t at = name.size() - extension.size();
  if (name[at - 1] == '/') return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (lower(name[at + i]) != extension[i]) return false;
  }
  return true;
}

// A whole number from 1 to `largest`, digits only.
std::optional<std::uint32_t> parse_count(std::string_view text, std::uint32_t largest) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > largest) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// A whole number from `lowest` to `highest`, digits only.
std::optional<int> parse_number(std::string_view text, int lowest, int highest) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

CommandLine usage_error(std::string problem) {
  CommandLine line;
  line.problem = std::move(problem);
  return line;
}

// Sets the option `name` from `value`; answers the problem, empty when none.
std::string apply_option(std::string_view name, const std::string& value, JoinRequest& request) {
  if (name == "--crf") {
    request.crf_text = value;
  } else if (name == "--fps") {
    const std::optional<FrameRate> rate = ParseFrameRate(value);
    if (!rate) return "\nInvalid frame rate " + value + " \n";
    request.rate = *rate;
    request.rate_text = value;
  } else {
    const std::optional<std::uint32_t> count = parse_count(value, std::numeric_limits<std::uint32_t>::max());
    if (!count) return "\nInvalid frame count " + value + " \n";
    request.frame_limit = *count;
  }
  return {};
}

void set_names(const std::string& first, const std::string& movie, JoinRequest& request) {
  request.first_image = first;
  for (std::string_view extension : {".tga", ".png"}) {
    if (has_extension(first, extension)) {
      const std::size_t cut = first.size() - extension.size();
      request.first_image = first.substr(0, cut);
      request.image_extension = first.substr(cut);
      request.png_extension = extension == ".png";
    }
  }
  request.kind = EncodedKindOf(movie).value_or(MovieKind::avi);
  request.movie = request.kind != MovieKind::avi || has_extension(movie, ".avi") ? movie : movie + ".avi";
}

// Reads --crf for the movie's kind; answers the problem, empty when none.
std::string apply_crf(JoinRequest& request) {
  if (!request.crf_text) return {};
  const std::optional<CrfRange> range = CrfRangeOf(request.kind);
  if (!range) return "\n--crf is only for .mp4 and .webm movies \n";
  const std::optional<int> crf = parse_number(*request.crf_text, range->lowest, range->highest);
  if (!crf) {
    return "\nInvalid CRF " + *request.crf_text + " for " + MovieExtension(request.kind) + " (" +
           std::to_string(range->lowest) + " to " + std::to_string(range->highest) + ") \n";
  }
  request.crf = *crf;
  return {};
}

}  // namespace

std::optional<MovieKind> EncodedKindOf(std::string_view name) {
  for (MovieKind kind : {MovieKind::mp4, MovieKind::mkv, MovieKind::webm, MovieKind::gif}) {
    if (has_extension(name, MovieExtension(kind))) return kind;
  }
  return std::nullopt;
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  std::vector<std::string> names;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      names.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "--help" || arg == "--version") {
      line.action = arg == "--help" ? CommandLine::Action::help : CommandLine::Action::version;
      return line;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (name != "--fps" && name != "--frames" && name != "--crf") return usage_error("\nUnknown option " + arg + " \n");
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return usage_error("\nMissing value for " + name + " \n");
    }
    std::string problem = apply_option(name, value, line.request);
    if (!problem.empty()) return usage_error(std::move(problem));
  }
  if (names.size() < 2) return usage_error({});
  set_names(names[0], names[1], line.request);
  std::string crf_problem = apply_crf(line.request);
  if (!crf_problem.empty()) return usage_error(std::move(crf_problem));
  line.action = CommandLine::Action::join;
  return line;
}

}  // namespace reeljoin
