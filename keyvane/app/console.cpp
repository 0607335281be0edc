#include "console.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <ostream>
#include <string_view>

#include <keyvane/keyframe_input.h>
#include <keyvane/motion.h>
#include <keyvane/timing.h>
#include <keyvane/values.h>
#include <keyvane/window.h>

#include "commands.h"
#include "suite/app/command_line.h"
#include "suite/app/usage_text.h"

namespace keyvane::ui {
namespace {

// Appends `value` to `line` with each line end ("\n", "\r\n", a lone "\r")
// as one blank: a block declared over several lines is listed on one line
// as well.
void AppendOnOneLine(std::string& line, std::string_view value) {
  // Most values are one line: appended whole. (A plain loop: find_first_of
  // looks the set up again for every byte.)
  if (std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; })) {
    line.append(value);
    return;
  }
  for (std::size_t at = 0; at < value.size(); ++at) {
    const bool crlf = value[at] == '\r' && at + 1 < value.size() && value[at + 1] == '\n';
    line.push_back(value[at] == '\r' || value[at] == '\n' ? ' ' : value[at]);
    if (crlf) ++at;
  }
}

// The command line, one row an option: parsing, --help and the manual page
// come from it.
constexpr suite::app::OptionRow kOptions[] = {
    {"--key", "NAME FRAME VALUE",
     "add the keyframe FRAME with VALUE to the first\n"
     "variable NAME, as the Add button does; VALUE is\n"
     "written as the variable shows it: '<1,2,3>',\n"
     "'\"text\"' or '2.5' (keys apply in the order given)",
     true},
    {"--change-key", "NAME FRAME VALUE",
     "give the keyframe FRAME of NAME the value VALUE\n"
     "(frame 1 too: it starts as the scene's value)",
     true},
    {"--move-key", "NAME FRAME NEWFRAME", "move the keyframe FRAME of NAME to NEWFRAME", true},
    {"--delete-key", "NAME FRAME",
     "delete the keyframe FRAME of NAME; frame 1 is\n"
     "neither moved nor deleted. Key changes apply in\n"
     "the order given, together with --key",
     true},
    {"--motion", "NAME MODE",
     "how the first variable NAME moves between its\n"
     "keyframes: linear (the default), ease, smooth or hold",
     true},
    {"--fps", "RATE", "frames a second of the animation base: 24, 29.97"},
    {"--seconds", "S",
     "its length in seconds: 2.5; the series then has\n"
     "RATE x S frames, rounded to the nearest frame\n"
     "(a project keeps RATE and S)"},
    {"--frames", "N",
     "the number of frames of the series (wins over\n"
     "RATE x S)"},
    {"--series", "OUT.pov", "write the scene series OUT000001.pov ... (needs --frames)"},
    {"--project", "OUT.kvd", "write the project file"},
    {"--list", "",
     "print each variable with its kind, its motion when\n"
     "not linear, and its keyframes"},
};

constexpr suite::app::ProgramTable kTable{
    .program = "keyvane",
    .version = SUITE_VERSION,
    .summary = "key a POV-Ray scene's #declare values over frames, one scene per frame",
    .usageHead =
        "usage: keyvane [--key NAME FRAME VALUE]... [--change-key NAME FRAME VALUE]...\n"
        "               [--move-key NAME FRAME NEWFRAME]... [--delete-key NAME FRAME]...\n"
        "               [--motion NAME MODE]... [--fps RATE] [--seconds S]\n"
        "               [--frames N] [--series OUT.pov] [--project OUT.kvd] [--list] INPUT\n"
        "       keyvane --help\n"
        "       keyvane --version\n"
        "\n"
        "Without arguments keyvane opens its window. With them it runs without one:\n"
        "  INPUT                   a scene (.pov) to scan or a project (.kvd) to load\n",
    .usageTail =
        "Messages are printed on standard error as \"TITLE: TEXT\"; a notice that some\n"
        "frames of an earlier series follow the new ones is printed as it stands.\n"
        "-h or --help prints this text and --version the version, whatever else is given.\n"
        "Exit status: 0 done, 1 an operation failed or a check refused, 2 a usage error.\n",
    .options = kOptions,
    .helpColumn = 26,
    .maxOperands = 1,
    .extraOperand = "one INPUT only, not also ",
};

// Requests are views into the parsed command line, which outlives the job.
struct KeyRequest {
  std::string_view name;
  std::string_view frame;
  std::string_view value;
};

// What a key option does to the keyframe it names.
enum class KeyAction : std::uint8_t { Add, Change, Move, Delete };

// The key options, in the order KeyAction names them.
constexpr std::string_view kKeyOptions[] = {"--key", "--change-key", "--move-key", "--delete-key"};

// The option's spelling, for its messages.
std::string_view KeyOption(KeyAction action) { return kKeyOptions[static_cast<std::size_t>(action)]; }

// A key option: the `time`-th time (from 0) its option was given, and what
// it does; `at` is where it stands among the words, which orders the key
// options among each other.
struct KeyEdit {
  std::uint32_t at = 0;
  std::uint32_t time = 0;
  KeyAction action = KeyAction::Add;
};

struct MotionRequest {
  std::string_view name;
  Motion motion = Motion::Linear;
};

// The key option `edit` names: its NAME and FRAME, and its VALUE (for
// --move-key NEWFRAME; empty for --delete-key).
KeyRequest KeyAt(const suite::app::ParsedCommandLine& line, const KeyEdit& edit) {
  const std::string_view option = KeyOption(edit.action);
  return {line.ValueAt(option, edit.time, 0), line.ValueAt(option, edit.time, 1),
          edit.action == KeyAction::Delete ? std::string_view() : line.ValueAt(option, edit.time, 2)};
}

// Every key option of the command line in the order given: ParsedCommandLine
// holds each row's positions, so the four are merged by where they stand.
std::vector<KeyEdit> KeyEditsInOrder(const suite::app::ParsedCommandLine& line) {
  std::vector<KeyEdit> edits;
  std::size_t count = 0;
  for (const std::string_view option : kKeyOptions) count += line.Times(option);
  edits.reserve(count);
  for (std::size_t row = 0; row < line.rows.size() && row < line.given.size(); ++row) {
    const auto option = std::find(std::begin(kKeyOptions), std::end(kKeyOptions), line.rows[row].name);
    if (option == std::end(kKeyOptions)) continue;
    const auto action = static_cast<KeyAction>(option - std::begin(kKeyOptions));
    for (std::size_t time = 0; time < line.given[row].size(); ++time) {
      edits.push_back({line.given[row][time], static_cast<std::uint32_t>(time), action});
    }
  }
  std::sort(edits.begin(), edits.end(), [](const KeyEdit& a, const KeyEdit& b) { return a.at < b.at; });
  return edits;
}

struct ConsoleJob {
  const suite::app::ParsedCommandLine* line = nullptr;  // where the keys are read
  std::vector<KeyEdit> keys;                            // every key option, in the order given
  std::vector<MotionRequest> motions;
  std::optional<std::uint32_t> frames;
  std::optional<double> framesPerSecond;  // --fps
  std::optional<double> seconds;          // --seconds
  std::optional<std::string> series;
  std::optional<std::string> project;
  bool list = false;
  std::string input;
};

struct UsageError {
  std::string text;
};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint32_t> ParseCount(std::string_view text) {
  std::uint32_t value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!AllDigits(text) || error != std::errc() || stop != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// What the Insert Keyframe dialog's edits could not hold: a frame with
// other characters than digits, or texts beyond the edits' limits.
std::optional<UsageError> CheckKeyTexts(const KeyRequest& key, std::string_view option = "--key") {
  const std::string where = std::string(option) + " " + std::string(key.name) + " " + std::string(key.frame) + ": ";
  if (!key.frame.empty() && !AllDigits(key.frame)) {
    return UsageError{where + "FRAME takes digits only"};
  }
  if (key.frame.size() > kFrameLimit) {
    return UsageError{where + "FRAME is longer than " + std::to_string(kFrameLimit) + " digits"};
  }
  if (key.value.size() > kValueTextLimit) {
    return UsageError{where + "VALUE is longer than " + std::to_string(kValueTextLimit) + " characters"};
  }
  return std::nullopt;
}

// A file name given to `option`, which must end in `ending` ("pov").
std::optional<UsageError> TakeFileName(const suite::app::ParsedCommandLine& line, std::string_view option,
                                       std::string_view ending, std::optional<std::string>& target) {
  const std::optional<std::string_view> name = line.Value(option);
  if (!name) return std::nullopt;
  target = std::string(*name);
  if (NameEnding(*target) != ending) {
    return UsageError{std::string(option) + " needs a name ending in ." + std::string(ending) + " (got '" + *target +
                      "')"};
  }
  return std::nullopt;
}

// The parsed command line into a job, or what is wrong with its values.
std::optional<UsageError> ReadJob(const suite::app::ParsedCommandLine& line, ConsoleJob& job) {
  job.line = &line;
  job.keys = KeyEditsInOrder(line);
  for (const KeyEdit& edit : job.keys) {
    const KeyRequest key = KeyAt(line, edit);
    const std::string_view option = KeyOption(edit.action);
    if (std::optional<UsageError> error = CheckKeyTexts(key, option)) {
      return error;
    }
    if (edit.action == KeyAction::Move) {
      if (std::optional<UsageError> error = CheckKeyTexts({key.name, key.value, {}}, option)) {
        return error;
      }
    }
  }
  const std::vector<std::string_view> motions = line.Values("--motion");
  for (std::size_t at = 0; at + 1 < motions.size(); at += 2) {
    const std::optional<Motion> motion = MotionFromName(motions[at + 1]);
    if (!motion) {
      return UsageError{"--motion MODE is linear, ease, smooth or hold (got '" + std::string(motions[at + 1]) + "')"};
    }
    job.motions.push_back({motions[at], *motion});
  }
  if (const std::optional<std::string_view> frames = line.Value("--frames")) {
    job.frames = ParseCount(*frames);
    if (!job.frames) {
      return UsageError{"--frames needs an unsigned 32-bit number (got '" + std::string(*frames) + "')"};
    }
  }
  for (const std::string_view option : {std::string_view("--fps"), std::string_view("--seconds")}) {
    const std::optional<std::string_view> number = line.Value(option);
    if (!number) continue;
    std::optional<double>& target = option == "--fps" ? job.framesPerSecond : job.seconds;
    target = ParseTimingNumber(*number);
    if (!target) {
      return UsageError{std::string(option) + " needs a decimal number such as 29.97, at most 4294967295 (got '" +
                        std::string(*number) + "')"};
    }
  }
  if (std::optional<UsageError> error = TakeFileName(line, "--series", "pov", job.series)) {
    return error;
  }
  if (std::optional<UsageError> error = TakeFileName(line, "--project", "kvd", job.project)) {
    return error;
  }
  job.list = line.Given("--list");
  if (line.operands.empty()) {
    return UsageError{"INPUT is missing"};
  }
  job.input = line.operands.front();
  return std::nullopt;
}

// A listing is made in pieces of about 64 KiB, each written with one call: a
// stream call a word costs more than the listing itself.
constexpr std::size_t kListPiece = 64 * 1024;

// The window's stand-in: prints every message box and remembers that one
// came up. Keyvane's message boxes all report a failure or a refusal.
class ConsoleRun {
 public:
  ConsoleRun(std::ostream& out, std::ostream& err)
      : out_(out),
        err_(err),
        window_(document_, [this](const std::string& text, const std::string& caption, MessageIcon icon) {
          if (icon == MessageIcon::Information) {
            err_ << text << '\n';  // a notice: the job goes on as it was
            return;
          }
          // A caption that ends in ':' already ("Error:") takes no second one.
          err_ << caption << (caption.ends_with(':') ? " " : ": ") << text << '\n';
          failed_ = true;
        }) {}

  int Run(const ConsoleJob& job) {
    if (ListsSceneAlone(job)) {
      return ListScene(job.input);
    }
    // The scene is opened and its series written in this one run: the
    // writer takes the text read here while the file's stamp is unchanged.
    document_.seriesTrustsSceneStamp = true;
    const bool opened = OpenDocument(document_, job.input, window_);
    if (!opened || (failed_ && !document_.openedFromProject)) {
      return kExitRefused;
    }
    // A project load that succeeds after messages has passed over damaged
    // records, as the window does: those were warnings, and the job goes on.
    failed_ = false;
    IndexVariables(job.keys.size() + job.motions.size());
    for (const KeyEdit& key : job.keys) {
      if (!Step(ApplyKeyEdit(key, *job.line))) {
        return kExitRefused;
      }
    }
    for (const MotionRequest& motion : job.motions) {
      if (!ApplyMotion(motion)) {
        return kExitRefused;
      }
    }
    if (!SetTiming(job)) {
      return kExitRefused;
    }
    if (job.list) {
      List();
    }
    if (job.series && !Step(FramesAreSet(document_, window_) && SaveByName(document_, *job.series, window_))) {
      return kExitRefused;
    }
    if (job.series && document_.framesPerSecond != 0) {
      window_.ShowMessage(MovieCommands(document_, *job.series), "Series", MessageIcon::Information);
    }
    if (job.project && !Step(SaveByName(document_, *job.project, window_))) {
      return kExitRefused;
    }
    return kExitDone;
  }

 private:
  // An operation succeeded when it said so and showed no message.
  bool Step(bool succeeded) { return succeeded && !failed_; }

  // The Add command for the variable picked by name, with the dialog's
  // checks for the kind the window would show for it.
  bool ApplyKey(const KeyRequest& key) {
    document_.currentVariable = FindIndexed(key.name);
    if (!document_.currentVariable) {
      return Refuse(key, "there is no variable of that name");
    }
    const AnimVariable& variable = VariableAt(document_, *document_.currentVariable);
    if (variable.keyValues.empty()) {
      return Refuse(key, "the variable has no keyframes to add to");
    }
    const ValueKind kind = ClassifyValue(variable.keyValues.front());
    const std::size_t components = VectorComponentCount(variable.keyValues.front()) == 2 ? 2 : 3;
    if (const std::optional<KeyframeError> error = CheckKeyframeInput(kind, key.frame, key.value, components)) {
      window_.ShowMessage(error->message, error->caption, MessageIcon::Warning);
      return false;
    }
    const std::string frame(key.frame);
    const AddResult result = AddKeyframe(document_, frame, std::string(key.value), window_);
    if (result.outcome == AddOutcome::AlreadyThere) {
      return Refuse(key, "frame " + frame + " is a keyframe already; nothing was added");
    }
    return result.outcome == AddOutcome::Added;
  }

  // A key option: --key adds; the others change, move or delete the
  // keyframe FRAME of the first variable NAME.
  bool ApplyKeyEdit(const KeyEdit& edit, const suite::app::ParsedCommandLine& line) {
    const KeyRequest key = KeyAt(line, edit);
    if (edit.action == KeyAction::Add) {
      return ApplyKey(key);
    }
    const bool deleting = edit.action == KeyAction::Delete;
    const std::string_view option = KeyOption(edit.action);
    const std::optional<std::size_t> found = FindIndexed(key.name);
    if (!found) {
      return Refuse(key, "there is no variable of that name", option);
    }
    AnimVariable& variable = VariableAt(document_, *found);
    const std::optional<std::size_t> position = FindKeyframe(variable, key.frame);
    const std::string frame(key.frame);
    if (!position) {
      return Refuse(key, KeyEditRefusalText(KeyEditRefusal::NotThere, frame, {}, deleting), option);
    }
    if (deleting) {
      if (const std::optional<KeyEditRefusal> refusal = DeleteKeyframe(variable, *position)) {
        return Refuse(key, KeyEditRefusalText(*refusal, frame, {}, true), option);
      }
      return true;
    }
    std::string value = variable.keyValues[*position];
    std::string newFrame = frame;
    if (edit.action == KeyAction::Change) {
      value = std::string(key.value);
      const ValueKind kind = ClassifyValue(variable.keyValues.front());
      const std::size_t components = VectorComponentCount(variable.keyValues.front()) == 2 ? 2 : 3;
      if (const std::optional<KeyframeError> error = CheckKeyframeInput(kind, key.frame, value, components)) {
        window_.ShowMessage(error->message, error->caption, MessageIcon::Warning);
        return false;
      }
    } else {
      newFrame = std::string(key.value);
      if (newFrame.empty()) {
        window_.ShowMessage("Please enter a keyframe", "Keyframe Error", MessageIcon::Warning);
        return false;
      }
    }
    const KeyEditResult result = MoveKeyframe(variable, *position, newFrame, value);
    if (!result.position) {
      return Refuse(key, KeyEditRefusalText(result.refusal, frame, newFrame, false), option);
    }
    return true;
  }

  // The variables' positions ordered by name, and among equal names by
  // position, so that a run of keys costs a binary search each and a name
  // finds its first variable, as FindVariableIndex answers. One position a
  // variable, where a hash map would hold a node and a bucket each. The
  // variable list does not change after Open. A few names are looked up
  // more cheaply one by one, along the list (`lookups`: how many the job
  // makes), than the sort costs.
  void IndexVariables(std::size_t lookups) {
    constexpr std::size_t kSortAfter = 16;  // about the comparisons a sort makes a variable
    indexed_ = lookups >= kSortAfter;
    if (!indexed_) {
      return;
    }
    variableIndex_.resize(document_.variables.size());
    for (std::size_t i = 0; i < variableIndex_.size(); ++i) {
      variableIndex_[i] = i;
    }
    std::stable_sort(variableIndex_.begin(), variableIndex_.end(), [this](std::size_t a, std::size_t b) {
      return document_.variables.NameOf(a) < document_.variables.NameOf(b);
    });
  }

  // The position of the first variable named `name`, or none.
  std::optional<std::size_t> FindIndexed(std::string_view name) {
    if (!indexed_) {
      return FindVariableIndex(document_, name);
    }
    const auto found = std::lower_bound(variableIndex_.begin(), variableIndex_.end(), name,
                                        [this](std::size_t position, std::string_view wanted) {
                                          return document_.variables.NameOf(position) < wanted;
                                        });
    if (found == variableIndex_.end() || document_.variables.NameOf(*found) != name) {
      return std::nullopt;
    }
    return *found;
  }

  // The Motion menu's choice for the variable picked by name.
  bool ApplyMotion(const MotionRequest& request) {
    const std::optional<std::size_t> found = FindIndexed(request.name);
    if (!found) {
      err_ << "keyvane: --motion " << request.name << ": there is no variable of that name\n";
      return false;
    }
    VariableAt(document_, *found).motion = request.motion;
    return true;
  }

  bool Refuse(const KeyRequest& key, const std::string& why, std::string_view option = "--key") {
    err_ << "keyvane: " << option << ' ' << key.name << ' ' << key.frame << ": " << why << '\n';
    return false;
  }

  // The animation base as the fields set it: --fps and --seconds over what a
  // project kept, and the frame count from them unless --frames gives it.
  bool SetTiming(const ConsoleJob& job) {
    if (job.framesPerSecond) document_.framesPerSecond = *job.framesPerSecond;
    if (job.seconds) document_.seconds = *job.seconds;
    if (job.frames) {
      document_.frameCount = *job.frames;
      return true;
    }
    if (document_.seconds == 0) {
      document_.frameCount = 0;  // frames only from --frames, as before
      return true;
    }
    const std::optional<std::uint32_t> total = TotalFrames(document_.framesPerSecond, document_.seconds);
    if (!total) {
      err_ << "keyvane: " << TimingText(document_.framesPerSecond) << " frames a second for "
           << TimingText(document_.seconds) << " seconds are more than 4294967295 frames\n";
      return false;
    }
    document_.frameCount = *total;
    return true;
  }

  // One line a variable: "NAME (KIND): FRAME = VALUE | FRAME = VALUE ...",
  // with a motion other than linear after the kind: "NAME (KIND, MOTION): ...";
  // a value's line ends are listed as blanks (AppendOnOneLine); a first line
  // "Timing: RATE frames a second, S seconds, N frames" when an animation
  // base is set.
  void List() {
    if (document_.framesPerSecond != 0 || document_.seconds != 0) {
      out_ << "Timing: " << TimingText(document_.framesPerSecond) << " frames a second, "
           << TimingText(document_.seconds) << " seconds, " << document_.frameCount << " frames\n";
    }
    std::string text;
    text.reserve(kListPiece + 1024);
    for (std::size_t index = 0; index < document_.variables.size(); ++index) {
      const AnimVariable* held = document_.variables.Held(index);
      if (held == nullptr) {  // a compact variable (variable_list.h)
        AppendBaseLine(text, document_.variables.NameOf(index), document_.variables.ValueOf(index));
      } else {
        AppendListLine(text, *held);
      }
      if (text.size() >= kListPiece) {
        out_ << text;
        text.clear();
      }
    }
    out_ << text;
  }

  // A job that lists a scene and does nothing else: its variables would all
  // be their declarations' names and values, with the base keyframe alone.
  static bool ListsSceneAlone(const ConsoleJob& job) {
    return job.list && job.keys.empty() && job.motions.empty() && !job.frames && !job.framesPerSecond && !job.seconds &&
           !job.series && !job.project && NameEnding(job.input) == "pov";
  }

  // That listing written from the scan, piece by piece as List writes it,
  // making no variables (VisitSceneFile); the same text and messages.
  int ListScene(const std::string& path) {
    std::string text;
    text.reserve(kListPiece + 1024);
    const bool read = VisitSceneFile(path, window_, [&](const DeclarationSpan& declaration) {
      AppendBaseLine(text, declaration.name, declaration.value);
      if (text.size() >= kListPiece) {
        out_ << text;
        text.clear();
      }
    });
    if (!read || failed_) {
      return kExitRefused;
    }
    out_ << text;
    return kExitDone;
  }

  // The line of a variable whose only keyframe is its base, linear.
  static void AppendBaseLine(std::string& text, std::string_view name, std::string_view value) {
    text.append(name).append(" (").append(KindLabel(ClassifyValue(value))).append("): 1 = ");
    AppendOnOneLine(text, value);
    text.push_back('\n');
  }

  // The line of a variable held in full.
  static void AppendListLine(std::string& text, const AnimVariable& variable) {
    text.append(variable.name);
    if (variable.keyValues.empty()) {
      text.append(" (no keyframes)\n");
      return;
    }
    text.append(" (").append(KindLabel(ClassifyValue(variable.keyValues.front())));  // DescribeValue's label
    if (variable.motion != Motion::Linear) {
      text.append(", ").append(MotionName(variable.motion));
    }
    text.append("):");
    for (std::size_t i = 0; i < variable.keyFrames.size() && i < variable.keyValues.size(); ++i) {
      text.append(i == 0 ? " " : " | ").append(variable.keyFrames[i]).append(" = ");
      AppendOnOneLine(text, variable.keyValues[i]);
    }
    text.push_back('\n');
  }

  std::ostream& out_;
  std::ostream& err_;
  AnimDocument document_;
  HeadlessWindow window_;
  std::vector<std::size_t> variableIndex_;  // see IndexVariables
  bool indexed_ = false;                    // variableIndex_ is made
  bool failed_ = false;
};

// The words into a job, then `run`'s status, or what they answer instead.
int ReadArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err,
                  const std::function<int(const ConsoleJob&)>& run) {
  ConsoleJob job;
  const auto read = [&job](const suite::app::ParsedCommandLine& line) -> std::optional<std::string> {
    if (const std::optional<UsageError> error = ReadJob(line, job)) return error->text;
    return std::nullopt;
  };
  return suite::app::RunCommandLine(kTable, arguments, out, err, read, [&] { return run(job); });
}

int RunArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  return ReadArguments(arguments, out, err, [&](const ConsoleJob& job) { return ConsoleRun(out, err).Run(job); });
}

}  // namespace

// A job is done only when what it printed reached the output, too.
int RunConsole(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  return suite::app::WithOutputWritten(kTable, RunArguments(arguments, out, err), out, err);
}

int CheckArguments(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  return ReadArguments(arguments, out, err, [](const ConsoleJob&) { return kExitDone; });
}

}  // namespace keyvane::ui
