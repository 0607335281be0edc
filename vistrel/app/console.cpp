#include "console.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <vistrel/series.h>
#include <vistrel/state.h>
#include <vistrel/window.h>

#include "commands.h"
#include "suite/app/command_line.h"
#include "suite/app/usage_text.h"

namespace vistrel::ui {
namespace {

// What the FPS and Time fields take: digits, at most this many.
constexpr std::size_t kFpsDigits = 2;
constexpr std::size_t kSecondsDigits = 8;
// What the Acceleration field takes: this many characters.
constexpr std::size_t kAccelerationLength = 5;

struct ConsoleJob {
  std::optional<std::string> stopLocation, stopLookAt, stopAngle;
  std::optional<std::string> frames, fps, seconds;
  std::optional<std::string> series;
  std::optional<std::string> acceleration;
  std::optional<std::string> input;
  bool orbit = false, loop = false;  // the Rotate and Loop check boxes
};

struct UsageError {
  std::string text;
};

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The command line, one row an option: parsing, --help and the manual page
// come from it.
constexpr suite::app::OptionRow kOptions[] = {
    {"--stop-location", "V", "where the camera ends, a Vector text such as '<1,2,3>'"},
    {"--stop-look-at", "V", "the point it looks at in the end"},
    {"--stop-angle", "V",
     "its angle in the end (needed when the scene has cam_angle;\n"
     "without it a frame's rotate stays as it is)"},
    {"--frames", "N", "the number of frames"},
    {"--fps", "F", "or frames per second (up to 2 digits), with --seconds"},
    {"--seconds", "S", "and seconds (up to 8 digits): F x S frames"},
    {"--series", "PREFIX", "the file series prefix; it may name a folder"},
    {"--acceleration", "A",
     "-30 to 30 (beyond is taken as the end): above 0 the camera\n"
     "starts slowly and speeds up, below 0 it starts fast and\n"
     "slows down; 0, the default, moves in equal steps"},
    {"--orbit", "",
     "swing around the point looked at instead of a straight\n"
     "line (the window's Rotate)"},
    {"--loop", "", "go out to the stop and back to the start"},
};

constexpr suite::app::ProgramTable kTable{
    .program = "vistrel",
    .version = SUITE_VERSION,
    .summary = "move a POV-Ray scene's camera over frames, one scene per frame",
    .usageHead = "usage: vistrel --stop-location V --stop-look-at V [--stop-angle V]\n"
                 "               (--frames N | --fps F --seconds S) --series PREFIX\n"
                 "               [--acceleration A] [--orbit] [--loop] INPUT\n"
                 "       vistrel --help\n"
                 "       vistrel --version\n"
                 "       vistrel                (no arguments: the window)\n"
                 "\n"
                 "Moves the camera of the scene INPUT from its location, look_at and angle\n"
                 "(cam_angle, or in a frame vistrel wrote its camera's rotate) to the stop\n"
                 "values, and writes one scene per frame: PREFIX000000.pov, PREFIX000001.pov, ...\n"
                 "The last one is loaded again at the end, ready to start the next move.\n"
                 "\n",
    .usageTail = "\n"
                 "Messages are printed on standard error as \"TITLE: TEXT\"; a notice (which of\n"
                 "several cameras is moved, frames of an earlier series that follow the new ones)\n"
                 "is printed as it stands.\n"
                 "-h or --help prints this text and --version the version, whatever else is given.\n"
                 "Exit status: 0 the series was written, 1 an operation failed or a check\n"
                 "refused a value, 2 a usage error.\n",
    .options = kOptions,
    .helpColumn = 23,
    .maxOperands = 1,
    .extraOperand = "one INPUT scene only, not also ",
};

// The parsed command line into a job.
ConsoleJob ReadJob(const suite::app::ParsedCommandLine& line) {
  ConsoleJob job;
  const std::array<std::pair<std::string_view, std::optional<std::string>*>, 8> options{{
      {"--stop-location", &job.stopLocation},
      {"--stop-look-at", &job.stopLookAt},
      {"--stop-angle", &job.stopAngle},
      {"--frames", &job.frames},
      {"--fps", &job.fps},
      {"--seconds", &job.seconds},
      {"--series", &job.series},
      {"--acceleration", &job.acceleration},
  }};
  for (const auto& [option, slot] : options) {
    if (const std::optional<std::string_view> value = line.Value(option)) *slot = std::string(*value);
  }
  job.orbit = line.Given("--orbit");
  job.loop = line.Given("--loop");
  if (!line.operands.empty()) job.input = line.operands.front();
  return job;
}

// An optional sign and digits that fit the Acceleration field. Its value is
// clamped to the trackbar's range as the window's field is.
bool IsAccelerationText(std::string_view text) {
  if (text.size() > kAccelerationLength) return false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return IsDigits(text);
}

std::optional<UsageError> DigitsProblem(const char* option, const std::string& text, std::size_t maxDigits) {
  if (IsDigits(text) && text.size() <= maxDigits) return std::nullopt;
  return UsageError{std::string(option) + " takes a number of at most " + std::to_string(maxDigits) + " digits"};
}

// What the window could not have been given: a missing value, both ways of
// giving the frame count, or a number its fields do not take.
std::optional<UsageError> CheckJob(const ConsoleJob& job) {
  if (!job.input) return UsageError{"the INPUT scene is missing"};
  if (!job.stopLocation) return UsageError{"--stop-location is missing"};
  if (!job.stopLookAt) return UsageError{"--stop-look-at is missing"};
  if (!job.series) return UsageError{"--series is missing"};
  const bool rate = job.fps || job.seconds;
  if (job.frames && rate) return UsageError{"give --frames or --fps and --seconds, not both"};
  if (!job.frames && !(job.fps && job.seconds)) return UsageError{"give --frames, or both --fps and --seconds"};
  if (job.frames && !IsDigits(*job.frames)) return UsageError{"--frames takes a number"};
  if (rate) {
    if (auto problem = DigitsProblem("--fps", *job.fps, kFpsDigits)) return problem;
    if (auto problem = DigitsProblem("--seconds", *job.seconds, kSecondsDigits)) return problem;
  }
  if (job.acceleration && !IsAccelerationText(*job.acceleration)) {
    return UsageError{"--acceleration takes a whole number such as -15, of at most " +
                      std::to_string(kAccelerationLength) + " characters"};
  }
  return std::nullopt;
}

// The stop texts as leaving their fields would take them: through the
// stop-field check, in field order. False when the check refused one.
bool AcceptStopTexts(const ConsoleJob& job, CameraState& state, CameraWindow& window) {
  const std::array<std::tuple<StopField, const std::optional<std::string>*, std::string CameraFields::*,
                              const std::string CameraState::*>,
                   3>
      stops{{{StopField::Location, &job.stopLocation, &CameraFields::stopLocation, &CameraState::acceptedStopLocation},
             {StopField::LookAt, &job.stopLookAt, &CameraFields::stopLookAt, &CameraState::acceptedStopLookAt},
             {StopField::Angle, &job.stopAngle, &CameraFields::angleStop, &CameraState::acceptedStopAngle}}};
  for (const auto& [field, given, text, accepted] : stops) {
    if (!*given) continue;
    state.fields.*text = **given;
    AcceptStopField(state, window, field);
    if (state.*accepted != **given) return false;
  }
  return true;
}

int RunJob(const ConsoleJob& job, std::ostream& err) {
  CameraState state;
  HeadlessWindow window(state, [&err](const std::string& text, const std::string& title, MessageKind kind) {
    if (kind == MessageKind::OkInformation) {
      err << text << '\n';  // a notice: the job goes on as it was
    } else {
      err << title << ": " << text << '\n';
    }
    return true;
  });
  OpenScene(state, window, *job.input);
  if (!AcceptStopTexts(job, state, window)) return kExitRefused;
  if (job.frames) {
    state.fields.frameCount = *job.frames;
  } else {
    state.fields.fps = *job.fps;
    state.fields.time = *job.seconds;
    state.fields.frameCount = FrameCountText(state.fields.fps, state.fields.time);
  }
  state.fields.seriesPrefix = *job.series;
  // As typed into the Acceleration field; the series clamps it as the
  // trackbar does.
  if (job.acceleration) state.fields.acceleration = *job.acceleration;
  state.fields.rotate = job.orbit;
  state.fields.loop = job.loop;
  return WriteSeries(state, window) ? kExitDone : kExitRefused;
}

}  // namespace

std::string ConsoleUsage() { return suite::app::HelpText(kTable); }

namespace {

// The words into a job, then `run`'s status, or what they answer instead.
int ReadArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err,
                  const std::function<int(const ConsoleJob&)>& run) {
  ConsoleJob job;
  const auto read = [&job](const suite::app::ParsedCommandLine& line) -> std::optional<std::string> {
    job = ReadJob(line);
    if (const std::optional<UsageError> problem = CheckJob(job)) return problem->text;
    return std::nullopt;
  };
  return suite::app::RunCommandLine(kTable, arguments, out, err, read, [&] { return run(job); });
}

int RunArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  return ReadArguments(arguments, out, err, [&err](const ConsoleJob& job) { return RunJob(job, err); });
}

}  // namespace

// A job is done only when what it printed reached the output, too.
int RunConsole(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  const int status = RunArguments(arguments, out, err);
  if (status == kExitDone && !out.flush()) {
    err << "vistrel: cannot write the output\n";
    return kExitRefused;
  }
  return status;
}

int CheckArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  return ReadArguments(arguments, out, err, [](const ConsoleJob&) { return kExitDone; });
}

}  // namespace vistrel::ui
