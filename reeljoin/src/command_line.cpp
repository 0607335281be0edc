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

CommandLine usage_error(std::string problem) {
  CommandLine line;
  line.problem = std::move(problem);
  return line;
}

// Sets the option `name` from `value`; answers the problem, empty when none.
std::string apply_option(std::string_view name, const std::string& value, JoinRequest& request) {
  if (name == "--fps") {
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
  request.movie = has_extension(movie, ".avi") ? movie : movie + ".avi";
}

}  // namespace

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
    if (name != "--fps" && name != "--frames") return usage_error("\nUnknown option " + arg + " \n");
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
  line.action = CommandLine::Action::join;
  return line;
}

}  // namespace reeljoin
