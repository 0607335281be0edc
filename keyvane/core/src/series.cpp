// The scene series writer: one complete scene per frame, numbered from 1,
// with each variable's declaration replaced by its value for the frame.
#include <keyvane/series.h>
#include <keyvane/timing.h>

#include <sys/stat.h>

#include <new>

#include <keyvane/interpolation.h>
#include <keyvane/declarations.h>

#include "file_io.h"
#include "text.h"

namespace keyvane {

namespace {

constexpr std::size_t kMinFrameDigits = 6;

std::string_view SeriesPrefix(std::string_view seriesPath) {
  const std::size_t dot = seriesPath.rfind('.');
  return dot == std::string_view::npos ? seriesPath : seriesPath.substr(0, dot);
}

std::string PaddedFrame(std::uint64_t frame) {
  std::string digits = text::FrameDigits(frame);
  if (digits.size() < kMinFrameDigits) digits.insert(0, kMinFrameDigits - digits.size(), '0');
  return digits;
}

void ReportWarning(AnimWindow& window, const std::string& text, const std::string& caption) {
  window.ShowMessage(text, caption, MessageIcon::Warning);
}

// Makes the scene to copy from ready: for a project the kept scene text,
// which is also left in "temp.pov" beside the project file; for a scene its
// file, read again. `changed` gets the file's text when it differs from the
// text kept at Open: when the file changed since, or when its lines end in
// "\r\n" or a lone "\r", which the kept text holds as "\n". Otherwise the
// kept text is the source. False, with the message shown, when the source
// cannot be had.
bool LoadSource(const AnimDocument& doc, AnimWindow& window, std::optional<std::string>& changed) {
  changed.reset();
  if (doc.openedFromProject) {
    const std::string tempPath = files::FolderOf(doc.openedPath) + "temp.pov";
    if (!files::WriteWholeFile(tempPath, doc.sceneText)) {
      window.ShowMessage("Error creating temp file", "Temp File", MessageIcon::None);
      return false;
    }
    return true;
  }
  std::optional<std::string> scene;
  try {
    scene = files::ReadWholeFile(doc.openedPath);
  } catch (const std::bad_alloc&) {
    scene.reset();  // no room for the scene counts as a source that cannot be read
  }
  if (!scene) {
    ReportWarning(window, "Error opening " + doc.openedPath + ".", "Fatal Error:");
    return false;
  }
  // The text kept at Open serves when the file holds exactly it, so that a
  // scene with "\n" line ends that did not change since Open is held once
  // while the frames are written; any other is held twice.
  if (*scene != doc.sceneText) changed = std::move(scene);
  return true;
}

// True when one of the frames 1 to frameCount that exists already is the
// file `scenePath` under another name: the same name however spelled, a
// symbolic link to it or a hard link of it. Names that do not exist yet
// cannot be the scene, and no frame is created before this is known.
bool SeriesCoversScene(std::string_view seriesPath, std::uint32_t frameCount, const std::string& scenePath) {
  struct stat scene {};
  if (::stat(scenePath.c_str(), &scene) != 0) return false;
  for (std::uint64_t frame = 1; frame <= frameCount; ++frame) {
    struct stat output {};
    if (::stat(SeriesFrameName(seriesPath, frame).c_str(), &output) != 0) continue;
    if (output.st_dev == scene.st_dev && output.st_ino == scene.st_ino) return true;
  }
  return false;
}

// Which declaration of the source each variable rewrites, the same in every
// frame: for each variable in list order, the first declaration of its name
// after the one the previous variable took. A variable whose name does not
// come again takes none, and neither does any variable after it.
struct Replacement {
  std::size_t variable;
  const DeclarationSpan* declaration;
};

std::vector<Replacement> PlanReplacements(const AnimDocument& doc, const std::vector<DeclarationSpan>& declarations) {
  std::vector<Replacement> plan;
  std::size_t next = 0;
  for (std::size_t index = 0; index < doc.variables.size(); ++index) {
    while (next < declarations.size() && declarations[next].name != doc.variables[index].name) ++next;
    if (next == declarations.size()) break;
    plan.push_back({index, &declarations[next++]});
  }
  return plan;
}

// Frame `frame` into `out`: every variable stepped to the frame, then the
// source with each planned declaration replaced by "#declare <name> =
// <value>", followed by " \n" in place of the line end for a whole-line
// declaration. Everything else is copied byte for byte.
void BuildFrame(AnimDocument& doc, const std::vector<VariableTrack>& tracks, std::string_view source,
                const std::vector<Replacement>& plan, std::uint64_t frame, std::string& out) {
  for (std::size_t index = 0; index < doc.variables.size(); ++index) tracks[index].Step(doc.variables[index], frame);
  out.clear();
  std::size_t copied = 0;
  for (const Replacement& replacement : plan) {
    const DeclarationSpan& declaration = *replacement.declaration;
    const AnimVariable& var = doc.variables[replacement.variable];
    out.append(source.substr(copied, declaration.begin - copied));
    out.append("#declare ").append(var.name).append(" = ").append(var.value);
    if (declaration.wholeLine) out.append(" \n");
    copied = declaration.end;
  }
  out.append(source.substr(copied));
}

}  // namespace

std::string SeriesFrameName(std::string_view seriesPath, std::uint64_t frame) {
  std::string name(SeriesPrefix(seriesPath));
  return name.append(PaddedFrame(frame)).append(".pov");
}

namespace {

// "--fps RATE " for a document whose animation base sets a rate, else
// nothing: the joiner's own rate is then the movie's.
std::string JoinRateOption(const AnimDocument& doc) {
  return doc.framesPerSecond != 0 ? "--fps " + TimingText(doc.framesPerSecond) + " " : std::string();
}

}  // namespace

bool WriteSceneSeries(AnimDocument& doc, const std::string& seriesPath, AnimWindow& window) {
  window.SetProgressRange(0, doc.frameCount == 0 ? 0 : doc.frameCount - 1);
  window.SetProgressPosition(0);
  window.SetProgressStep(1);
  const std::vector<VariableTrack> tracks = PrepareTracks(doc);
  if (!doc.openedFromProject && SeriesCoversScene(seriesPath, doc.frameCount, doc.openedPath)) {
    ReportWarning(window, "The series would overwrite the scene " + doc.openedPath + ".", "Error:");
    return false;
  }
  std::optional<std::string> changed;
  if (!LoadSource(doc, window, changed)) return false;
  const std::string_view source = changed ? std::string_view(*changed) : std::string_view(doc.sceneText);
  // The scene is parsed once; each frame is its unchanged spans and the
  // replaced ones, built in one buffer and written with one call.
  const std::vector<DeclarationSpan> declarations = FindDeclarations(source);
  const std::vector<Replacement> plan = PlanReplacements(doc, declarations);
  std::string frameText;
  frameText.reserve(source.size() + plan.size() * 64);
  for (std::uint64_t frame = 1; frame <= doc.frameCount; ++frame) {
    const std::string name = SeriesFrameName(seriesPath, frame);
    files::OutputFile out(name);
    if (!out.IsOpen()) {
      ReportWarning(window, "Error opening " + name + ".", "Error:");
      return false;
    }
    BuildFrame(doc, tracks, source, plan, frame, frameText);
    if (!out.Write(frameText) || !out.Close()) {
      out.Discard();  // a frame is whole or not there
      ReportWarning(window, "Error writing " + name + ".", "Error:");
      return false;
    }
    window.StepProgress();
  }
  window.SetProgressPosition(0);
  // A file after the last frame is left from an earlier, longer series; a
  // join from frame 1 would take it too.
  const std::string next = SeriesFrameName(seriesPath, std::uint64_t{doc.frameCount} + 1);
  struct stat leftover {};
  if (doc.frameCount > 0 && ::lstat(next.c_str(), &leftover) == 0) {
    window.ShowMessage("Frames of an earlier series follow " + SeriesFrameName(seriesPath, doc.frameCount) +
                           "; reeljoin " + JoinRateOption(doc) + "--frames " +
                           std::to_string(doc.frameCount) + " joins only this one.",
                       "Series", MessageIcon::Information);
  }
  return true;
}

}  // namespace keyvane
