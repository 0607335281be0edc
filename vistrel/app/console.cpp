/*
 * Runs a camera move from the command line, using the same state and commands as the window. The
 * words are parsed by the option table, copied into a ConsoleJob by ReadJob and checked by
 * CheckJob before a scene is opened. RunJob then opens the scene, fills the fields as a user
 * would, and has WriteSeries write the frames, with messages going to the error stream.
 * CheckArguments takes the same way through parsing and checking but stops before the job.
 */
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
// ... and after a point, at most this many decimals.
constexpr std::size_t kDecimals = 3;
// What the Acceleration field takes: this many characters.
constexpr std::size_t kAccelerationLength = 5;

// The command line as it was typed, still as text. An empty optional means that the option was not
// given, which the checks and RunJob tell apart from an option given with an empty text.
struct ConsoleJob {
  std::optional<std::string> stopLocation, stopLookAt, stopAngle, stopFocalPoint;
  std::optional<std::string> frames, fps, seconds;
  std::optional<std::string> series;
  std::optional<std::string> acceleration;
  std::optional<std::string> velocity;
  std::optional<std::string> input;
  bool orbit = false, loop = false;  // the Rotate and Loop check boxes
  bool ease = false;                 // the Ease check box
  std::vector<ViaPoint> via;         // --via, each with its --via-angle
  std::optional<std::string> path;   // --path: smooth or straight
  // Mistakes ReadJob notices while pairing angles with via points. It has no way to report them
  // itself, so CheckJob turns them into usage errors.
  bool viaAngleAlone = false, viaAngleTwice = false;
};

struct UsageError {
  std::string text;
};

// Empty text is not a number here, so callers that allow an empty part must test for that first.
// Only ASCII digits count, whatever the locale.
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
    {"--stop-look-at", "V",
     "the point it looks at in the end (needed when the camera\n"
     "has a look_at; one without looks along its direction)"},
    {"--stop-angle", "V",
     "its angle in the end (needed when the scene has cam_angle;\n"
     "without it a frame's rotate stays as it is)"},
    {"--stop-focal-point", "V",
     "where a camera's focal_point ends, moving with the\n"
     "camera (without it the focal point stays as it is)"},
    {"--via", "LOCATION LOOK_AT",
     "a camera the path passes through between start and stop;\n"
     "repeated, in path order",
     true},
    {"--via-angle", "ANGLE", "the angle of the --via just before it", true},
    {"--path", "SHAPE",
     "smooth (the default: a curve through the via points) or\n"
     "straight (straight legs between them)"},
    {"--frames", "N", "the number of frames"},
    {"--fps", "F",
     "or frames per second (up to 2 digits, 3 decimals),\n"
     "with --seconds"},
    {"--seconds", "S",
     "and seconds (up to 8 digits, 3 decimals): F x S frames,\n"
     "rounded to the nearest frame"},
    {"--velocity", "V",
     "or, with --fps, units a second along the location's path:\n"
     "its length / V x F frames, rounded"},
    {"--series", "PREFIX", "the file series prefix; it may name a folder"},
    {"--acceleration", "A",
     "-30 to 30 (beyond is taken as the end): above 0 the camera\n"
     "starts slowly and speeds up, below 0 it starts fast and\n"
     "slows down; 0, the default, moves in equal steps"},
    {"--orbit", "",
     "swing around the point looked at instead of a straight\n"
     "line (the window's Rotate)"},
    {"--loop", "", "go out to the stop and back to the start"},
    {"--ease", "",
     "start and stop at rest (with --loop, slow into the\n"
     "turn and out of it); not with --acceleration"},
};

// The usage lines in usageHead are written by hand, apart from kOptions, so a new or changed
// option has to be entered in both.
constexpr suite::app::ProgramTable kTable{
    .program = "vistrel",
    .version = SUITE_VERSION,
    .summary = "move a POV-Ray scene's camera over frames, one scene per frame",
    .usageHead =
        "usage: vistrel --stop-location V [--stop-look-at V] [--stop-angle V]\n"
        "               [--stop-focal-point V] [--via L A [--via-angle V]]...\n"
        "               [--path smooth|straight]\n"
        "               (--frames N | --fps F (--seconds S | --velocity V))\n"
        "               --series PREFIX [--acceleration A | --ease] [--orbit] [--loop]\n"
        "               INPUT\n"
        "       vistrel --help\n"
        "       vistrel --version\n"
        "       vistrel                (no arguments: the window)\n"
        "\n"
        "Moves the camera of the scene INPUT from its location, look_at and angle\n"
        "(cam_angle, or in a frame vistrel wrote its camera's rotate) to the stop\n"
        "values, and writes one scene per frame: PREFIX000000.pov, PREFIX000001.pov, ...\n"
        "The last one is loaded again at the end, ready to start the next move.\n"
        "\n",
    .usageTail =
        "\n"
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

// The row of `name` in kOptions.
std::size_t RowIndex(std::string_view name) {
  // The name must be one of kOptions, as the loop has no other end.
  std::size_t row = 0;
  while (kOptions[row].name != name) ++row;
  return row;
}

// The parsed command line into a job.
ConsoleJob ReadJob(const suite::app::ParsedCommandLine& line) {
  ConsoleJob job;
  // Each option is paired with the member that receives its text. The array's size must match the
  // rows: a row too few would leave a pair with a null pointer, which the loop below could write
  // through.
  const std::array<std::pair<std::string_view, std::optional<std::string>*>, 10> options{{
      {"--stop-location", &job.stopLocation},
      {"--stop-look-at", &job.stopLookAt},
      {"--stop-angle", &job.stopAngle},
      {"--frames", &job.frames},
      {"--fps", &job.fps},
      {"--seconds", &job.seconds},
      {"--series", &job.series},
      {"--acceleration", &job.acceleration},
      {"--velocity", &job.velocity},
      {"--stop-focal-point", &job.stopFocalPoint},
  }};
  for (const auto& [option, slot] : options) {
    if (const std::optional<std::string_view> value = line.Value(option)) *slot = std::string(*value);
  }
  job.orbit = line.Given("--orbit");
  job.loop = line.Given("--loop");
  job.ease = line.Given("--ease");
  job.path = line.Value("--path");
  // Each --via-angle belongs to the --via given last before it.
  const std::size_t viaRow = RowIndex("--via"), angleRow = RowIndex("--via-angle");
  // Value 0 is the location and value 1 the look_at. The angle starts empty, which the next loop
  // takes as not yet given.
  for (std::size_t time = 0; time < line.Times("--via"); ++time) {
    job.via.push_back({std::string(line.ValueAt("--via", time, 0)), std::string(line.ValueAt("--via", time, 1)), {}});
  }
  for (std::size_t time = 0; time < line.Times("--via-angle"); ++time) {
    // Finds the last --via before this angle by their places on the command line. With --via at 2
    // and 7 and an angle at 5, lower_bound stops at the 7, index 1, and one less is index 0, the
    // first --via. The search relies on the places being in ascending order.
    const std::uint32_t at = line.given[angleRow][time];
    const auto& vias = line.given[viaRow];
    const auto before = std::lower_bound(vias.begin(), vias.end(), at);
    // No --via comes before this angle, so there is no index to step back to.
    if (before == vias.begin()) {
      job.viaAngleAlone = true;
      continue;
    }
    std::string& angle = job.via[static_cast<std::size_t>(before - vias.begin()) - 1].angle;
    if (!angle.empty()) job.viaAngleTwice = true;
    angle = std::string(line.ValueAt("--via-angle", time));
  }
  if (!line.operands.empty()) job.input = line.operands.front();
  return job;
}

// Digits with an optional point and fraction, above zero: a Velocity.
bool IsPositiveNumber(const std::string& text) {
  // Taking out the first point leaves only digits in a valid number: "2.5" becomes "25" and ".5"
  // becomes "5". "1.2.3" keeps its second point and is refused, as are "." with no digits left and
  // "0.0" with nothing but zeros.
  const std::size_t point = text.find('.');
  const std::string digits = point == std::string::npos ? text : text.substr(0, point) + text.substr(point + 1);
  return IsDigits(digits) && digits.find_first_not_of('0') != std::string::npos;
}

// An optional sign and digits that fit the Acceleration field. Its value is
// clamped to the trackbar's range as the window's field is.
bool IsAccelerationText(std::string_view text) {
  // The sign counts towards the length: "+1000" just fits, "-10000" does not.
  if (text.size() > kAccelerationLength) return false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // A sign alone leaves an empty text, which IsDigits refuses.
  return IsDigits(text);
}

// Digits, at most maxDigits of them, and an optional '.' with at most
// kDecimals digits after it ("29.97", "2.", ".5"), as the FPS and Time
// fields take them.
std::optional<UsageError> DigitsProblem(const char* option, const std::string& text, std::size_t maxDigits) {
  // Without a point, find gives npos and substr takes the whole text.
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  // Either side of the point may be empty, but not both, so "2." and ".5" pass while "." and an
  // empty text fail. A second point ends up in the fraction and fails there.
  const bool digits = (whole.empty() || IsDigits(whole)) && (fraction.empty() || IsDigits(fraction)) &&
                      !(whole.empty() && fraction.empty());
  // The two sides are limited separately: for --fps "29.97" passes, "100" has too many digits and
  // "1.2345" too many decimals.
  if (digits && whole.size() <= maxDigits && fraction.size() <= kDecimals) return std::nullopt;
  return UsageError{std::string(option) + " takes a number of at most " + std::to_string(maxDigits) +
                    " digits, and at most " + std::to_string(kDecimals) + " decimals"};
}

// What the window could not have been given: a missing value, both ways of
// giving the frame count, or a number its fields do not take.
std::optional<UsageError> CheckJob(const ConsoleJob& job) {
  // The first problem found is the only one reported, so the order of the checks decides which
  // message a user sees. Later checks also rely on earlier ones, as the rate checks below do.
  if (!job.input) return UsageError{"the INPUT scene is missing"};
  if (!job.stopLocation) return UsageError{"--stop-location is missing"};
  if (!job.series) return UsageError{"--series is missing"};
  const bool rate = job.fps || job.seconds || job.velocity;
  if (job.frames && rate) return UsageError{"give --frames or --fps and --seconds, not both"};
  if (job.seconds && job.velocity) return UsageError{"give --seconds or --velocity, not both"};
  // Past this point either --frames stands alone, or --fps is there with exactly one of --seconds
  // and --velocity. That is why --fps can be read below without another test, and why RunJob needs
  // only three branches.
  if (!job.frames && !(job.fps && (job.seconds || job.velocity))) {
    return UsageError{"give --frames, or both --fps and --seconds, or both --fps and --velocity"};
  }
  if (job.frames && !IsDigits(*job.frames)) return UsageError{"--frames takes a number"};
  if (rate) {
    if (auto problem = DigitsProblem("--fps", *job.fps, kFpsDigits)) return problem;
    if (job.seconds) {
      if (auto problem = DigitsProblem("--seconds", *job.seconds, kSecondsDigits)) return problem;
    }
  }
  // The velocity divides the length of the path, so zero has to be refused.
  if (job.velocity && !IsPositiveNumber(*job.velocity)) {
    return UsageError{"--velocity takes a number of units a second above 0, such as 2.5"};
  }
  if (job.ease && job.acceleration) return UsageError{"give --ease or --acceleration, not both"};
  if (job.viaAngleAlone) return UsageError{"--via-angle follows the --via it belongs to"};
  if (job.viaAngleTwice) return UsageError{"--via-angle is given twice for one --via"};
  if (job.path && *job.path != "smooth" && *job.path != "straight") {
    return UsageError{"--path takes smooth or straight"};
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
  // Each row ties a stop field to its option, to the field's text and to the text last accepted
  // for it. Member pointers let one loop serve all three. The focal point is not among them;
  // RunJob sets it directly.
  const std::array<std::tuple<StopField, const std::optional<std::string>*, std::string CameraFields::*,
                              const std::string CameraState::*>,
                   3>
      stops{{{StopField::Location, &job.stopLocation, &CameraFields::stopLocation, &CameraState::acceptedStopLocation},
             {StopField::LookAt, &job.stopLookAt, &CameraFields::stopLookAt, &CameraState::acceptedStopLookAt},
             {StopField::Angle, &job.stopAngle, &CameraFields::angleStop, &CameraState::acceptedStopAngle}}};
  for (const auto& [field, given, text, accepted] : stops) {
    // A stop that was not given leaves its field as OpenScene left it.
    if (!*given) continue;
    // The text has to be in the field before the check runs, as AcceptStopField is told only which
    // field to look at.
    state.fields.*text = **given;
    AcceptStopField(state, window, field);
    // The check's outcome is read from the state: a text that was taken is now the accepted one,
    // and anything else counts as refused.
    if (state.*accepted != **given) return false;
  }
  return true;
}

// Fills the state in the order a user of the window would. The scene is opened first because
// loading resets the state, and values set earlier would be lost. The frame count comes after the
// path settings, since with --velocity it depends on them.
int RunJob(const ConsoleJob& job, std::ostream& err) {
  CameraState state;
  // Stands in for the message boxes: texts go to the error stream, and every message is answered
  // with true because nobody is there to choose.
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
  state.fields.rotate = job.orbit;
  state.via = job.via;
  // Without --path the comparison is false, which gives the smooth default.
  state.fields.straightPath = job.path == "straight";
  if (job.frames) {
    state.fields.frameCount = *job.frames;
  } else if (job.velocity) {
    // As the window's Frm shows it: the path's length over the velocity.
    state.fields.fps = *job.fps;
    // VelocityFrameCount is given only the state, so the frame rate, the velocity and the path
    // must all be in it before the call. When it has no count, the field is left empty.
    state.fields.velocity = *job.velocity;
    state.fields.frameCount = VelocityFrameCount(state).value_or(std::string());
  } else {
    state.fields.fps = *job.fps;
    state.fields.time = *job.seconds;
    // Frame rate times seconds, rounded to the nearest frame as the help says: 29.97 for 10
    // seconds is 299.7, so 300 frames.
    state.fields.frameCount = FrameCountText(state.fields.fps, state.fields.time);
  }
  state.fields.seriesPrefix = *job.series;
  // As typed into the Acceleration field; the series clamps it as the
  // trackbar does.
  if (job.acceleration) state.fields.acceleration = *job.acceleration;
  state.fields.loop = job.loop;
  state.fields.ease = job.ease;
  // Without the option the field is not touched, so the focal point stays as it is.
  if (job.stopFocalPoint) state.fields.focalPoint = *job.stopFocalPoint;
  return WriteSeries(state, window) ? kExitDone : kExitRefused;
}

}  // namespace

// Built from the same table as the parser, so the text and the accepted options come from one
// source.
std::string ConsoleUsage() { return suite::app::HelpText(kTable); }

namespace {

// The words into a job, then `run`'s status, or what they answer instead.
int ReadArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err,
                  const std::function<int(const ConsoleJob&)>& run) {
  // Shared by the two callbacks below: the first fills it, the second runs it. It lives here so
  // that it outlasts both.
  ConsoleJob job;
  const auto read = [&job](const suite::app::ParsedCommandLine& line) -> std::optional<std::string> {
    // A text returned from here is reported as a usage error; nullopt lets the run go on.
    job = ReadJob(line);
    if (const std::optional<UsageError> problem = CheckJob(job)) return problem->text;
    return std::nullopt;
  };
  return suite::app::RunCommandLine(kTable, arguments, out, err, read, [&] { return run(job); });
}

// The job itself gets only the error stream; the output stream is for what the command line
// answers, such as the help.
int RunArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  return ReadArguments(arguments, out, err, [&err](const ConsoleJob& job) { return RunJob(job, err); });
}

}  // namespace

// A job is done only when what it printed reached the output, too.
int RunConsole(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  // The arguments are evaluated before the call, so the whole job has run and printed by the time
  // the output is checked. Its status is passed in, to be kept or replaced by that check.
  return suite::app::WithOutputWritten(kTable, RunArguments(arguments, out, err), out, err);
}

// Reads and checks the words just as RunConsole does, but puts a function that does nothing in
// place of the job, so no scene is opened and no frame written. A command line that passes gives
// kExitDone, which says nothing about whether the scene can be read.
int CheckArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  return ReadArguments(arguments, out, err, [](const ConsoleJob&) { return kExitDone; });
}

}  // namespace vistrel::ui
