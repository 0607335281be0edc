/*
 * Runs the document commands that the console mode calls: a path's last three characters choose
 * the project or the scene code, and the outcome goes back both as a return value and as a message
 * on the window passed in. A caller opens a document first, sets currentVariable before adding a
 * keyframe, and calls FramesAreSet before saving a scene series. The text builders at the end only
 * compose strings and leave showing them to the caller.
 */
#include "commands.h"

#include <algorithm>
#include <cctype>

#include <keyvane/project_file.h>
#include <keyvane/scanner.h>
#include <keyvane/series.h>
#include <keyvane/timing.h>
#include <keyvane/values.h>

#include "suite/app/program_command.h"

namespace keyvane::ui {

std::string NameEnding(std::string_view path) {
  // The min keeps the unsigned subtraction from wrapping on short names: "ab" starts at 0 and
  // comes back whole, and an empty path gives an empty ending.
  std::string ending(path.substr(path.size() - std::min<std::size_t>(path.size(), 3)));
  // tolower is undefined for negative values other than EOF, so each byte is passed as unsigned
  // char.
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ending;
}

std::string FileTitle(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {

void ReportUnreadFile(AnimWindow& window) { window.ShowMessage("Error Reading File", "I/O Error", MessageIcon::None); }

}  // namespace

bool OpenDocument(AnimDocument& document, const std::string& path, AnimWindow& window) {
  // Set before loading, so the path and title name the chosen file even when the load fails.
  document.openedPath = path;
  document.openedTitle = FileTitle(path);
  const std::string ending = NameEnding(path);
  // ConsoleRun reads this after a successful load: messages from a project count as warnings
  // there, while those from a scene end the job.
  document.openedFromProject = ending == "kvd";
  // Stays false for any other ending, which then gets the same error message as a failed read.
  bool loaded = false;
  if (ending == "kvd") {
    loaded = ReadProjectFile(document, path, window);
  } else if (ending == "pov") {
    loaded = ScanScene(document, path, window);
  }
  if (!loaded) ReportUnreadFile(window);
  return loaded;
}

bool VisitSceneFile(const std::string& path, AnimWindow& window,
                    const std::function<void(const DeclarationSpan&)>& each) {
  const bool loaded = VisitSceneDeclarations(path, window, each);
  if (!loaded) ReportUnreadFile(window);
  return loaded;
}

bool FramesAreSet(const AnimDocument& document, AnimWindow& window) {
  if (document.frameCount == 0) {
    window.ShowMessage("Need to set the number of frames", "Frames", MessageIcon::None);
    return false;
  }
  return true;
}

bool SaveByName(AnimDocument& document, const std::string& path, AnimWindow& window) {
  const std::string ending = NameEnding(path);
  if (ending == "kvd") {
    return WriteProjectFile(document, path, window);
  }
  if (ending == "pov") {
    return WriteSceneSeries(document, path, window);
  }
  window.ShowMessage("Nothing was saved. Name a project file .kvd or a scene series .pov", "Save As",
                     MessageIcon::Warning);
  return false;
}

AddResult AddKeyframe(AnimDocument& document, const std::string& frame, const std::string& value, AnimWindow& window) {
  // A default AddResult carries NoVariable, so both early returns report that without a message.
  if (!document.currentVariable) {
    return {};
  }
  AnimVariable& variable = VariableAt(document, *document.currentVariable);
  if (variable.keyValues.empty()) {
    return {};
  }
  if (const std::optional<std::size_t> position = InsertKeyframe(variable, frame, value)) {
    return {AddOutcome::Added, *position};
  }
  // InsertKeyframe returns no reason when it places nothing, so the frame text is looked up here
  // to tell a duplicate from a frame with no predecessor. The duplicate is left to the caller to
  // report.
  const auto& frames = variable.keyFrames;
  if (std::find(frames.begin(), frames.end(), frame) != frames.end()) {
    return {AddOutcome::AlreadyThere};
  }
  window.ShowMessage("Keyframe " + frame + " comes before the first keyframe", "Keyframe Error", MessageIcon::Warning);
  return {AddOutcome::NoPredecessor};
}

std::string MovieCommands(const AnimDocument& document, const std::string& seriesPath) {
  if (document.framesPerSecond == 0) return {};
  const std::string rate = TimingText(document.framesPerSecond);
  // For "out/run.pov" this is "out/run000001.pov"; cutting 4 characters leaves "out/run000001",
  // and cutting the 6 digits leaves "out/run". Both cuts rely on that name layout.
  std::string first = SeriesFrameName(seriesPath, 1);
  first.resize(first.size() - 4);  // without ".pov"
  const std::string movie = first.substr(0, first.size() - 6);
  // The commands as a shell takes them pasted: the programs by their path when
  // PATH does not find them, the names quoted where they need it (the pattern
  // left outside the quotes so that the shell still expands it).
  using suite::app::ShellWord;
  return "To make the movie at " + rate + " frames a second: " + suite::app::ProgramCommand("reelrender") +
         " --movie " + ShellWord(movie) + " --fps " + rate + " " + ShellWord(movie) +
         "[0-9]*.pov, or once the frames are rendered, " + suite::app::ProgramCommand("reeljoin") + " --fps " + rate +
         " " + ShellWord(first) + " " + ShellWord(movie);
}

std::string KeyEditRefusalText(KeyEditRefusal refusal, std::string_view frame, std::string_view newFrame,
                               bool deleting) {
  const std::string at(frame);
  const std::string to(newFrame);
  switch (refusal) {
    case KeyEditRefusal::NotThere:
      return "frame " + at + " is not a keyframe";
    case KeyEditRefusal::FirstFrame:
      return "frame " + at + (deleting ? " cannot be deleted" : " cannot be moved");
    case KeyEditRefusal::FrameTaken:
      return "frame " + to + " is a keyframe already";
    case KeyEditRefusal::NoPredecessor:
      // Leaves the switch for the return below, so the function ends in a return for every value.
      break;
  }
  return "frame " + to + " comes before the first keyframe";
}

std::string ReplaceQuestion(const std::string& frame, const std::string& value) {
  std::string_view shown = SplitValue(value).core;
  while (!shown.empty() && (shown.front() == ' ' || shown.front() == '\t')) shown.remove_prefix(1);
  return "Frame " + frame + " is a keyframe already, with " + std::string(shown) + ". Replace its value?";
}

// Scans from the front, so among equal names the lowest position wins. ConsoleRun::FindIndexed
// replaces this scan with a sorted index from 16 lookups on and must give the same answer.
std::optional<std::size_t> FindVariableIndex(AnimDocument& document, std::string_view name) {
  for (std::size_t i = 0; i < document.variables.size(); ++i) {
    if (document.variables.NameOf(i) == name) return i;
  }
  return std::nullopt;
}

}  // namespace keyvane::ui
