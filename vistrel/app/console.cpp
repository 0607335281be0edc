#include "console.h"

#include <algorithm>
#include <array>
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

std::optional<std::string>* OptionSlot(ConsoleJob& job, std::string_view name) {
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
    if (option == name) return slot;
  }
  return nullptr;
}

bool* FlagSlot(ConsoleJob& job, std::string_view name) {
  if (name == "--orbit") return &job.orbit;
  if (name == "--loop") return &job.loop;
  return nullptr;
}

// The arguments into a job; the first problem found, if any.
std::optional<UsageError> ParseArguments(const std::vector<std::string>& args, ConsoleJob& job) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (isOption && arg == "--") {
      optionsEnded = true;
    } else if (bool* flag = isOption ? FlagSlot(job, arg) : nullptr) {
      if (*flag) return UsageError{arg + " is given twice"};
      *flag = true;
    } else if (isOption) {
      std::optional<std::string>* slot = OptionSlot(job, arg);
      if (!slot) return UsageError{"unknown option " + arg};
      if (*slot) return UsageError{arg + " is given twice"};
      if (i + 1 == args.size()) return UsageError{arg + " needs a value"};
      *slot = args[++i];
    } else if (job.input) {
      return UsageError{"one INPUT scene only, not also " + arg};
    } else {
      job.input = arg;
    }
  }
  return std::nullopt;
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

// The usage lines alone.
std::string ConsoleSynopsis() {
  return "usage: vistrel --stop-location V [--stop-look-at V] [--stop-angle V]\n"
         "               (--frames N | --fps F --seconds S) --series PREFIX\n"
         "               [--acceleration A] [--orbit] [--loop] INPUT\n"
         "       vistrel --help\n"
         "       vistrel --version\n"
         "       vistrel                (no arguments: the window)\n";
}

}  // namespace

std::string ConsoleUsage() {
  return ConsoleSynopsis() +
         "\n"
         "Moves the camera of the scene INPUT from its location, look_at and angle\n"
         "(cam_angle, or in a frame vistrel wrote its camera's rotate) to the stop\n"
         "values, and writes one scene per frame: PREFIX000000.pov, PREFIX000001.pov, ...\n"
         "The last one is loaded again at the end, ready to start the next move.\n"
         "\n"
         "  --stop-location V    where the camera ends, a Vector text such as '<1,2,3>'\n"
         "  --stop-look-at V     the point it looks at in the end (needed when the camera\n"
         "                       has a look_at; one without looks along its direction)\n"
         "  --stop-angle V       its angle in the end (needed when the scene has cam_angle;\n"
         "                       without it a frame's rotate stays as it is)\n"
         "  --frames N           the number of frames\n"
         "  --fps F --seconds S  or frames per second (up to 2 digits) and seconds\n"
         "                       (up to 8 digits): F x S frames\n"
         "  --series PREFIX      the file series prefix; it may name a folder\n"
         "  --acceleration A     -30 to 30 (beyond is taken as the end): above 0 the camera\n"
         "                       starts slowly and speeds up, below 0 it starts fast and\n"
         "                       slows down; 0, the default, moves in equal steps\n"
         "  --orbit              swing around the point looked at instead of a straight\n"
         "                       line (the window's Rotate)\n"
         "  --loop               go out to the stop and back to the start\n"
         "\n"
         "Messages are printed on standard error as \"TITLE: TEXT\"; a notice (which of\n"
         "several cameras is moved, frames of an earlier series that follow the new ones)\n"
         "is printed as it stands.\n"
         "--help prints this text and --version the version, whatever else is given.\n"
         "Exit status: 0 the series was written, 1 an operation failed or a check\n"
         "refused a value, 2 a usage error.\n";
}

namespace {

int RunArguments(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
    out << ConsoleUsage();
    return kExitDone;
  }
  if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end()) {
    out << "vistrel " SUITE_VERSION "\n";
    return kExitDone;
  }
  ConsoleJob job;
  std::optional<UsageError> problem = ParseArguments(arguments, job);
  if (!problem) problem = CheckJob(job);
  if (problem) {
    err << "vistrel: " << problem->text << "\n\n" << ConsoleUsage();
    return kExitUsage;
  }
  return RunJob(job, err);
}

}  // namespace

// A job is done only when what it printed reached the output, too.
int RunConsole(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  // A move takes a dozen words: they are copied for the parse.
  const int status = RunArguments(std::vector<std::string>(arguments.begin(), arguments.end()), out, err);
  if (status == kExitDone && !out.flush()) {
    err << "vistrel: cannot write the output\n";
    return kExitRefused;
  }
  return status;
}

}  // namespace vistrel::ui
