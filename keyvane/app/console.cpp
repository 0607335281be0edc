#include "console.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <ostream>
#include <string_view>

#include <keyvane/keyframe_input.h>
#include <keyvane/motion.h>
#include <keyvane/values.h>
#include <keyvane/window.h>

#include "commands.h"

namespace keyvane::ui {
namespace {

// Appends `value` to `line` with each line end ("\n", "\r\n", a lone "\r")
// as one blank: a block declared over several lines is listed on one line
// as well.
void AppendOnOneLine(std::string& line, std::string_view value) {
  for (std::size_t at = 0; at < value.size(); ++at) {
    const bool crlf = value[at] == '\r' && at + 1 < value.size() && value[at + 1] == '\n';
    line.push_back(value[at] == '\r' || value[at] == '\n' ? ' ' : value[at]);
    if (crlf) ++at;
  }
}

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

// The command line's words, read in place: with tens of thousands of keys a
// copy of them would be one of the run's largest allocations.
class Words {
 public:
  explicit Words(std::span<const char* const> words) : words_(words) {}
  std::size_t size() const { return words_.size(); }
  std::string_view operator[](std::size_t i) const { return words_[i]; }
  bool Contains(std::string_view word) const { return Count(word) != 0; }
  std::size_t Count(std::string_view word) const {
    return static_cast<std::size_t>(
        std::count_if(words_.begin(), words_.end(), [word](const char* w) { return word == w; }));
  }

 private:
  std::span<const char* const> words_;
};

// Requests are views into the words, which outlive the job.
struct KeyRequest {
  std::string_view name;
  std::string_view frame;
  std::string_view value;
};

// The key whose NAME is word `at`, FRAME and VALUE the two after it.
KeyRequest KeyAt(const Words& words, std::size_t at) { return {words[at], words[at + 1], words[at + 2]}; }

struct MotionRequest {
  std::string_view name;
  Motion motion = Motion::Linear;
};

struct ConsoleJob {
  std::vector<std::uint32_t> keys;  // where each --key's NAME is among the words
  std::vector<MotionRequest> motions;
  std::optional<std::uint32_t> frames;
  std::optional<std::string> series;
  std::optional<std::string> project;
  bool list = false;
  std::string input;
};


struct UsageError {
  std::string text;
};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return c >= '0' && c <= '9'; });
}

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
  explicit JobParser(Words words) : words_(words) {}

  std::optional<UsageError> Parse(ConsoleJob& job) {
    job.keys.reserve(words_.Count("--key"));
    while (next_ < words_.size()) {
      const std::string_view word = words_[next_++];
      if (!word.starts_with("--")) {
        if (!job.input.empty()) {
          return UsageError{"one INPUT only (also got '" + std::string(word) + "')"};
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
  std::optional<UsageError> ParseOption(std::string_view option, ConsoleJob& job) {
    if (option == "--list") {
      job.list = true;
      return std::nullopt;
    }
    if (option == "--key") {
      if (!Take(3)) {
        return UsageError{"--key needs NAME FRAME VALUE"};
      }
      if (std::optional<UsageError> error = CheckKeyTexts(KeyAt(words_, next_ - 3))) {
        return error;
      }
      job.keys.push_back(static_cast<std::uint32_t>(next_ - 3));
      return std::nullopt;
    }
    if (option == "--motion") {
      if (!Take(2)) {
        return UsageError{"--motion needs NAME MODE"};
      }
      const std::optional<Motion> motion = MotionFromName(words_[next_ - 1]);
      if (!motion) {
        return UsageError{"--motion MODE is linear, ease, smooth or hold (got '" +
                          std::string(words_[next_ - 1]) + "')"};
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
        return UsageError{"--frames needs an unsigned 32-bit number (got '" +
                          std::string(words_[next_ - 1]) + "')"};
      }
      return std::nullopt;
    }
    if (option == "--series" || option == "--project") {
      const bool series = option == "--series";
      std::optional<std::string>& target = series ? job.series : job.project;
      if (!Take(1)) {
        return UsageError{std::string(option) + " needs a file name"};
      }
      if (target) {
        return UsageError{std::string(option) + " given twice"};
      }
      target = std::string(words_[next_ - 1]);
      if (NameEnding(*target) != (series ? "pov" : "kvd")) {
        return UsageError{std::string(option) + " needs a name ending in " + (series ? ".pov" : ".kvd") +
                          " (got '" + *target + "')"};
      }
      return std::nullopt;
    }
    return UsageError{"unknown option " + std::string(option)};
  }

  // What the Insert Keyframe dialog's edits could not hold: a frame with
  // other characters than digits, or texts beyond the edits' limits.
  static std::optional<UsageError> CheckKeyTexts(const KeyRequest& key) {
    const std::string where = "--key " + std::string(key.name) + " " + std::string(key.frame) + ": ";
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
    if (words_.size() - next_ < count) {
      return false;
    }
    next_ += count;
    return true;
  }

  Words words_;
  std::size_t next_ = 0;
};

// The window's stand-in: prints every message box and remembers that one
// came up. Keyvane's message boxes all report a failure or a refusal.
class ConsoleRun {
 public:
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

  int Run(const ConsoleJob& job, Words words) {
    const bool opened = OpenDocument(document_, job.input, window_);
    if (!opened || (failed_ && !document_.openedFromProject)) {
      return kExitRefused;
    }
    // A project load that succeeds after messages has passed over damaged
    // records, as the window does: those were warnings, and the job goes on.
    failed_ = false;
    IndexVariables(job.keys.size() + job.motions.size());
    for (const std::uint32_t key : job.keys) {
      if (!Step(ApplyKey(KeyAt(words, key)))) {
        return kExitRefused;
      }
    }
    for (const MotionRequest& motion : job.motions) {
      if (!ApplyMotion(motion)) {
        return kExitRefused;
      }
    }
    if (job.list) {
      List();
    }
    document_.frameCount = job.frames.value_or(0);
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
      return document_.variables[a].name < document_.variables[b].name;
    });
  }

  // The position of the first variable named `name`, or none.
  std::optional<std::size_t> FindIndexed(std::string_view name) {
    if (!indexed_) {
      const AnimVariable* found = FindVariable(document_, name);
      if (found == nullptr) {
        return std::nullopt;
      }
      return static_cast<std::size_t>(found - document_.variables.data());
    }
    const auto found = std::lower_bound(
        variableIndex_.begin(), variableIndex_.end(), name,
        [this](std::size_t position, std::string_view wanted) { return document_.variables[position].name < wanted; });
    if (found == variableIndex_.end() || document_.variables[*found].name != name) {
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

  bool Refuse(const KeyRequest& key, const std::string& why) {
    err_ << "keyvane: --key " << key.name << ' ' << key.frame << ": " << why << '\n';
    return false;
  }

  // One line a variable: "NAME (KIND): FRAME = VALUE | FRAME = VALUE ...",
  // with a motion other than linear after the kind: "NAME (KIND, MOTION): ...";
  // a value's line ends are listed as blanks (AppendOnOneLine).
  void List() {
    // Made in pieces of about 64 KiB, each written with one call: a stream
    // call a word costs more than the listing itself.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string text;
    text.reserve(kPiece + 1024);
    for (const AnimVariable& variable : document_.variables) {
      text.append(variable.name);
      if (variable.keyValues.empty()) {
        text.append(" (no keyframes)\n");
        continue;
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
      if (text.size() >= kPiece) {
        out_ << text;
        text.clear();
      }
    }
    out_ << text;
  }

  std::ostream& out_;
  std::ostream& err_;
  AnimDocument document_;
  HeadlessWindow window_;
  std::vector<std::size_t> variableIndex_;  // see IndexVariables
  bool indexed_ = false;                    // variableIndex_ is made
  bool failed_ = false;
};

int RunArguments(Words arguments, std::ostream& out, std::ostream& err) {
  if (arguments.Contains("--help")) {
    out << kUsage;
    return kExitDone;
  }
  if (arguments.Contains("--version")) {
    out << "keyvane " SUITE_VERSION "\n";
    return kExitDone;
  }
  ConsoleJob job;
  if (const std::optional<UsageError> error = JobParser(arguments).Parse(job)) {
    err << "keyvane: " << error->text << "\n\n" << kUsage;
    return kExitUsage;
  }
  return ConsoleRun(out, err).Run(job, arguments);
}

}  // namespace

// A job is done only when what it printed reached the output, too.
int RunConsole(std::span<const char* const> arguments, std::ostream& out, std::ostream& err) {
  const int status = RunArguments(Words(arguments), out, err);
  if (status == kExitDone && !out.flush()) {
    err << "keyvane: cannot write the output\n";
    return kExitRefused;
  }
  return status;
}

}  // namespace keyvane::ui
