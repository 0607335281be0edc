#include "reeljoin/command_line.h"

#include <limits>
#include <optional>
#include <string_view>

#include "suite/app/command_line.h"
#include "suite/app/usage_text.h"

namespace reeljoin {

namespace {

// The command line, one row an option: parsing, --help and the manual page
// come from it. The usage text around the rows is the program's own, as it
// has always read.
constexpr suite::app::OptionRow kOptions[] = {
    {"--fps", "RATE", "frames a second: 24, 29.97, 30000/1001 (default 29.97)"},
    {"--frames", "N", "join at most N images"},
};

constexpr suite::app::ProgramTable kTable{
    .program = "reeljoin",
    .version = SUITE_VERSION,
    .summary = "join a numbered series of TGA or PNG images into an uncompressed AVI movie",
    .usageHead = "\nThis program is used to take a series of .tga or .png\n"
                 "images and turn them into an uncompressed .avi that\n"
                 "can then be manipulated in other programs.\n\n"
                 "Usage:  reeljoin [--fps RATE] [--frames N] <fileseries> <output>\n"
                 "        reeljoin --help | --version\n\n",
    .usageTail = "\nIE: reeljoin myfiles00001 myanim  \n\n"
                 "Note: the extensions .tga, .png and .avi may be left out\n"
                 "Also make sure the series is in sequential number order\n"
                 "as this prog will take the name given as the start of the\n"
                 "series\n\n",
    .options = kOptions,
    .helpColumn = 15,
    .maxOperands = 2,
    .extraOperand = "two names only, not also ",
};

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
    if (!rate) return "Invalid frame rate " + value;
    request.rate = *rate;
  } else {
    const std::optional<std::uint32_t> count = parse_count(value, std::numeric_limits<std::uint32_t>::max());
    if (!count) return "Invalid frame count " + value;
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
  const suite::app::ParsedCommandLine parsed = suite::app::ParseCommandLine(kTable, args);
  CommandLine line;
  line.action = suite::app::ActionFor(parsed.action, CommandLine::Action::join);
  if (line.action != CommandLine::Action::join) {
    line.problem = parsed.problem;
    return line;
  }
  for (const suite::app::OptionRow& row : kTable.options) {
    if (const std::optional<std::string_view> value = parsed.Value(row.name)) {
      std::string problem = apply_option(row.name, std::string(*value), line.request);
      if (!problem.empty()) return usage_error(std::move(problem));
    }
  }
  if (parsed.operands.size() < 2) return usage_error({});
  set_names(parsed.operands[0], parsed.operands[1], line.request);
  line.action = CommandLine::Action::join;
  return line;
}

std::string usage_text() { return suite::app::HelpText(kTable); }

std::string usage_error_text(const std::string& problem) { return suite::app::UsageErrorText(kTable, problem); }

std::string manual_page() { return suite::app::ManualPage(kTable); }

}  // namespace reeljoin
