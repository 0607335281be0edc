/*
 * Carries out keyvane's commands from words on the command line, without a window. RunArguments
 * answers --help and --version first, then JobParser turns the words into a ConsoleJob before the
 * input is opened, so a usage error ends the run with no file read or written. ConsoleRun opens
 * the input, applies the keys, then the motions, prints the list and saves, stopping at the first
 * step that fails. Trouble met by the document functions arrives through window_, whose callback
 * prints the message and sets failed_, so a step needs both a true result and a clear flag.
 */
#include "console.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <unordered_map>

#include <keyvane/keyframe_input.h>
#include <keyvane/motion.h>
#include <keyvane/values.h>
#include <keyvane/window.h>

#include "commands.h"

namespace keyvane::ui {
namespace {

// Goes to the output for --help and to the error stream after a usage error. It restates what
// ParseOption accepts, so the two have to change together.
constexpr const char* kUsage =
    "usage: keyvane [--key NAME FRAME VALUE]... [--motion NAME MODE]...\n"
    "               [--frames N] [--series OUT.pov] [--project OUT.kvd] [--list] INPUT\n"
    "       keyvane --help\n"
    "       keyvane --version\n"
    "\n"
    "Without arguments keyvane opens its window. With them it runs without one:\n"
    "  INPUT                   a scene (.pov) to scan or a project (.kvd) to load\n"
    "  --key NAME FRAME VALUE  add the keyframe FRAME with VALUE to the first\n"
    "                          variable NAME, as the Add button does; VALUE is\n"
    "                          written as the variable shows it: '<1,2,3>',\n"
    "                          '\"text\"' or '2.5' (keys apply in the order given)\n"
    "  --motion NAME MODE      how the first variable NAME moves between its\n"
    "                          keyframes: linear (the default), ease, smooth or hold\n"
    "  --frames N              the number of frames of the series\n"
    "  --series OUT.pov        write the scene series OUT000001.pov ... (needs --frames)\n"
    "  --project OUT.kvd       write the project file\n"
    "  --list                  print each variable with its kind, its motion when\n"
    "                          not linear, and its keyframes\n"
    "Messages are printed on standard error as \"TITLE: TEXT\"; a notice that some\n"
    "frames of an earlier series follow the new ones is printed as it stands.\n"
    "--help prints this text and --version the version, whatever else is given.\n"
    "Exit status: 0 done, 1 an operation failed or a check refused, 2 a usage error.\n";

// FRAME and VALUE stay as typed, because CheckKeyframeInput and AddKeyframe take the texts.
struct KeyRequest {
  std::string name;
  std::string frame;
  std::string value;
};

struct MotionRequest {
  std::string name;
  Motion motion = Motion::Linear;
};

// The optionals tell an option left out from one given, which is how a second --frames, --series
// or --project is noticed; --frames 0 is a count that was given. Keys and motions may repeat and
// keep their order.
struct ConsoleJob {
  std::vector<KeyRequest> keys;
  std::vector<MotionRequest> motions;
  std::optional<std::uint32_t> frames;
  std::optional<std::string> series;
  std::optional<std::string> project;
  bool list = false;
  std::string input;
};

// The text goes without the program's name, which RunArguments puts in front.
struct UsageError {
  std::string text;
};

// False for an empty text, which all_of alone would accept.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// The whole text must be one number that fits 32 bits: "007" gives 7, while "", "5x" and
// "4294967296", one past the largest value, give nullopt.
std::optional<std::uint32_t> ParseCount(std::string_view text) {
  std::uint32_t value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!AllDigits(text) || error != std::errc() || stop != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Reads the words into a job, or says what is wrong with them.
class JobParser {
 public:
  // Keeps a reference, so the words must outlive the parser.
  explicit JobParser(const std::vector<std::string>& words) : words_(words) {}

  std::optional<UsageError> Parse(ConsoleJob& job) {
    while (next_ < words_.size()) {
      // next_ moves on before ParseOption runs, so it then stands at the option's first operand.
      const std::string& word = words_[next_++];
      // Two leading dashes make an option; a word such as "-" or "-x" is taken as INPUT.
      if (word.rfind("--", 0) != 0) {
        if (!job.input.empty()) {
          return UsageError{"one INPUT only (also got '" + word + "')"};
        }
        job.input = word;
      } else if (std::optional<UsageError> error = ParseOption(word, job)) {
        return error;
      }
    }
    if (job.input.empty()) {
      return UsageError{"INPUT is missing"};
    }
    return std::nullopt;
  }

 private:
  std::optional<UsageError> ParseOption(const std::string& option, ConsoleJob& job) {
    if (option == "--list") {
      job.list = true;
      return std::nullopt;
    }
    if (option == "--key") {
      // With "--key Pos 5 2.5" as the first words, next_ is 1 here and 4 after Take(3), so the
      // operands are at next_ - 3 to next_ - 1. Operands are taken whatever they look like, even
      // with leading dashes.
      if (!Take(3)) {
        return UsageError{"--key needs NAME FRAME VALUE"};
      }
      KeyRequest key{words_[next_ - 3], words_[next_ - 2], words_[next_ - 1]};
      if (std::optional<UsageError> error = CheckKeyTexts(key)) {
        return error;
      }
      job.keys.push_back(std::move(key));
      return std::nullopt;
    }
    if (option == "--motion") {
      if (!Take(2)) {
        return UsageError{"--motion needs NAME MODE"};
      }
      const std::optional<Motion> motion = MotionFromName(words_[next_ - 1]);
      if (!motion) {
        return UsageError{"--motion MODE is linear, ease, smooth or hold (got '" + words_[next_ - 1] + "')"};
      }
      job.motions.push_back({words_[next_ - 2], *motion});
      return std::nullopt;
    }
    if (option == "--frames") {
      if (!Take(1)) {
        return UsageError{"--frames needs a number"};
      }
      if (job.frames) {
        return UsageError{"--frames given twice"};
      }
      job.frames = ParseCount(words_[next_ - 1]);
      if (!job.frames) {
        return UsageError{"--frames needs an unsigned 32-bit number (got '" + words_[next_ - 1] + "')"};
      }
      return std::nullopt;
    }
    if (option == "--series" || option == "--project") {
      const bool series = option == "--series";
      std::optional<std::string>& target = series ? job.series : job.project;
      if (!Take(1)) {
        return UsageError{option + " needs a file name"};
      }
      if (target) {
        return UsageError{option + " given twice"};
      }
      target = words_[next_ - 1];
      // Checked while parsing, so a wrong ending is refused before the input is opened.
      if (NameEnding(*target) != (series ? "pov" : "kvd")) {
        return UsageError{option + " needs a name ending in " + (series ? ".pov" : ".kvd") +
                          " (got '" + *target + "')"};
      }
      return std::nullopt;
    }
    return UsageError{"unknown option " + option};
  }

  // What the Insert Keyframe dialog's edits could not hold: a frame with
  // other characters than digits, or texts beyond the edits' limits.
  static std::optional<UsageError> CheckKeyTexts(const KeyRequest& key) {
    const std::string where = "--key " + key.name + " " + key.frame + ": ";
    // An empty FRAME passes here and is left to CheckKeyframeInput.
    if (!key.frame.empty() && !AllDigits(key.frame)) {
      return UsageError{where + "FRAME takes digits only"};
    }
    if (key.frame.size() > kFrameLimit) {
      return UsageError{where + "FRAME is longer than " + std::to_string(kFrameLimit) + " digits"};
    }
    if (key.value.size() > kValueTextLimit) {
      return UsageError{where + "VALUE is longer than " + std::to_string(kValueTextLimit) +
                        " characters"};
    }
    return std::nullopt;
  }

  // Consumes `count` words after the option, if there are as many.
  bool Take(std::size_t count) {
    // next_ never exceeds the number of words, so the unsigned subtraction cannot wrap. On failure
    // next_ stays where it was.
    if (words_.size() - next_ < count) {
      return false;
    }
    next_ += count;
    return true;
  }

  const std::vector<std::string>& words_;
  std::size_t next_ = 0;
};

// The window's stand-in: prints every message box and remembers that one
// came up. Keyvane's message boxes all report a failure or a refusal.
class ConsoleRun {
 public:
  // window_ is built from document_, so document_ must stay declared before it. The callback holds
  // this: a copied or moved ConsoleRun would still report to the old object.
  ConsoleRun(std::ostream& out, std::ostream& err)
      : out_(out), err_(err), window_(document_, [this](const std::string& text,
                                                        const std::string& caption, MessageIcon icon) {
          if (icon == MessageIcon::Information) {
            err_ << text << '\n';  // a notice: the job goes on as it was
            return;
          }
          // A caption that ends in ':' already ("Error:") takes no second one.
          err_ << caption << (caption.ends_with(':') ? " " : ": ") << text << '\n';
          failed_ = true;
        }) {}

  int Run(const ConsoleJob& job) {
    const bool opened = OpenDocument(document_, job.input, window_);
    // A scene that brought up a failure message is refused even if it opened; a project that
    // opened may go on.
    if (!opened || (failed_ && !document_.openedFromProject)) {
      return kExitRefused;
    }
    // A project load that succeeds after messages has passed over damaged
    // records, as the window does: those were warnings, and the job goes on.
    failed_ = false;
    // Needs the opened document and must come before the keys and motions, which look their names
    // up in the index.
    IndexVariables();
    for (const KeyRequest& key : job.keys) {
      if (!Step(ApplyKey(key))) {
        return kExitRefused;
      }
    }
    // Motions follow all keys, however the two were mixed on the command line. When a name comes
    // twice, its later motion wins.
    for (const MotionRequest& motion : job.motions) {
      if (!ApplyMotion(motion)) {
        return kExitRefused;
      }
    }
    // Comes after the edits and before the saves, so the list shows the new keyframes and is
    // printed even when a save then fails.
    if (job.list) {
      List();
    }
    // Without --frames the count becomes 0, whatever the opened document held.
    document_.frameCount = job.frames.value_or(0);
    // The inner && keeps SaveByName from running when FramesAreSet refuses. A failed series also
    // ends the run before the project is saved.
    if (job.series &&
        !Step(FramesAreSet(document_, window_) && SaveByName(document_, *job.series, window_))) {
      return kExitRefused;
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
    const auto found = variableIndex_.find(key.name);
    // AddKeyframe takes no variable argument; the pick reaches it through
    // document_.currentVariable, which is emptied here when the name is unknown.
    document_.currentVariable =
        found == variableIndex_.end() ? std::nullopt : std::optional<std::size_t>(found->second);
    if (!document_.currentVariable) {
      return Refuse(key, "there is no variable of that name");
    }
    const AnimVariable& variable = VariableAt(document_, *document_.currentVariable);
    if (variable.keyValues.empty()) {
      return Refuse(key, "the variable has no keyframes to add to");
    }
    // The first keyframe's value sets the kind the new value is checked against. front() needs an
    // element, hence the refusal of an empty list above.
    const ValueKind kind = ClassifyValue(variable.keyValues.front());
    // Two components if the first value has two; whatever other count comes back, three.
    const std::size_t components = VectorComponentCount(variable.keyValues.front()) == 2 ? 2 : 3;
    if (const std::optional<KeyframeError> error = CheckKeyframeInput(kind, key.frame, key.value, components)) {
      window_.ShowMessage(error->message, error->caption, MessageIcon::Warning);
      return false;
    }
    const AddResult result = AddKeyframe(document_, key.frame, key.value, window_);
    if (result.outcome == AddOutcome::AlreadyThere) {
      return Refuse(key, "frame " + key.frame + " is a keyframe already; nothing was added");
    }
    return result.outcome == AddOutcome::Added;
  }

  // Every name to its first variable, as FindVariableIndex answers, so that
  // a run of keys costs one lookup each. The variable list does not change
  // after Open.
  void IndexVariables() {
    variableIndex_.reserve(document_.variables.size());
    // With the names A, B, A the third emplace finds A taken, so A stays at 0 and B at 1.
    for (std::size_t i = 0; i < document_.variables.size(); ++i) {
      variableIndex_.emplace(document_.variables[i].name, i);  // keeps the first of a name
    }
  }

  // The Motion menu's choice for the variable picked by name.
  bool ApplyMotion(const MotionRequest& request) {
    // Shows no message and leaves currentVariable alone, so Run tests the result directly instead
    // of through Step.
    const auto found = variableIndex_.find(request.name);
    if (found == variableIndex_.end()) {
      err_ << "keyvane: --motion " << request.name << ": there is no variable of that name\n";
      return false;
    }
    VariableAt(document_, found->second).motion = request.motion;
    return true;
  }

  // Does not set failed_: the false result, handed on by ApplyKey, is what ends the run.
  bool Refuse(const KeyRequest& key, const std::string& why) {
    err_ << "keyvane: --key " << key.name << ' ' << key.frame << ": " << why << '\n';
    return false;
  }

  // One line a variable: "NAME (KIND): FRAME = VALUE | FRAME = VALUE ...",
  // with a motion other than linear after the kind: "NAME (KIND, MOTION): ...".
  void List() {
    for (const AnimVariable& variable : document_.variables) {
      out_ << variable.name;
      if (variable.keyValues.empty()) {
        out_ << " (no keyframes)\n";
        continue;
      }
      out_ << " (" << DescribeValue(variable.keyValues.front()).kindLabel;
      if (variable.motion != Motion::Linear) {
        out_ << ", " << MotionName(variable.motion);
      }
      out_ << "):";
      // Stops at the end of the shorter list, so a frame without a value is not printed. Frames 1
      // and 5 with values 2 and 3 give " 1 = 2 | 5 = 3".
      for (std::size_t i = 0; i < variable.keyFrames.size() && i < variable.keyValues.size(); ++i) {
        out_ << (i == 0 ? " " : " | ") << variable.keyFrames[i] << " = " << variable.keyValues[i];
      }
      out_ << '\n';
    }
  }

  std::ostream& out_;
  std::ostream& err_;
  AnimDocument document_;
  HeadlessWindow window_;
  // Renaming a variable or growing the list could leave these views dangling, so either would call
  // for a new index.
  std::unordered_map<std::string_view, std::size_t> variableIndex_;  // views into document_'s names
  bool failed_ = false;
};

int RunArguments(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // Looked for among all words before parsing, so it works beside a malformed option too. Given
  // together with --version, --help wins.
  if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
    out << kUsage;
    return kExitDone;
  }
  if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end()) {
    out << "keyvane " SUITE_VERSION "\n";
    return kExitDone;
  }
  ConsoleJob job;
  if (const std::optional<UsageError> error = JobParser(arguments).Parse(job)) {
    err << "keyvane: " << error->text << "\n\n" << kUsage;
    return kExitUsage;
  }
  return ConsoleRun(out, err).Run(job);
}

}  // namespace

// A job is done only when what it printed reached the output, too.
int RunConsole(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // A buffered stream may not show a failed write until it is flushed. Files asked for with
  // --series or --project are already saved by then.
  const int status = RunArguments(arguments, out, err);
  if (status == kExitDone && !out.flush()) {
    err << "keyvane: cannot write the output\n";
    return kExitRefused;
  }
  return status;
}

}  // namespace keyvane::ui
