// The scene series writer: one complete scene per frame, numbered from 1,
// with each variable's declaration line replaced by its value for the frame.
#include <keyvane/series.h>

#include <sys/stat.h>

#include <new>

#include <keyvane/interpolation.h>
#include <keyvane/scanner.h>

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

// The scene to copy from: the scene file itself, or for a project the kept
// scene text, which is also left in "temp.pov" beside the project file.
std::optional<std::string> LoadSource(const AnimDocument& doc, AnimWindow& window) {
  if (doc.openedFromProject) {
    const std::string tempPath = files::FolderOf(doc.openedPath) + "temp.pov";
    if (!files::WriteWholeFile(tempPath, doc.sceneText)) {
      window.ShowMessage("Error creating temp file", "Temp File", MessageIcon::None);
      return std::nullopt;
    }
    return doc.sceneText;
  }
  std::optional<std::string> scene;
  try {
    scene = files::ReadWholeFile(doc.openedPath);
  } catch (const std::bad_alloc&) {
    scene.reset();  // no room for the scene counts as a source that cannot be read
  }
  if (!scene) ReportWarning(window, "Error opening " + doc.openedPath + ".", "Fatal Error:");
  return scene;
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

// One frame: the source with, for each variable in list order, the first
// declaration of its name from where the previous variable's search stopped
// replaced by "#declare <name> = <value> \n".
std::string BuildFrame(AnimDocument& doc, const std::vector<VariableTrack>& tracks, const std::vector<text::Line>& source,
                       std::uint64_t frame) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t index = 0; index < doc.variables.size(); ++index) {
    tracks[index].Step(doc.variables[index], frame);
    const AnimVariable& var = doc.variables[index];
    while (next < source.size()) {
      const text::Line& line = source[next++];
      const std::optional<Declaration> declaration = ParseDeclarationLine(line.body);
      if (declaration && declaration->name == var.name) {
        out.append("#declare ").append(var.name).append(" = ").append(var.value).append(" \n");
        break;
      }
      out.append(line.body).append(line.end);
    }
  }
  for (; next < source.size(); ++next) out.append(source[next].body).append(source[next].end);
  return out;
}

}  // namespace

std::string SeriesFrameName(std::string_view seriesPath, std::uint64_t frame) {
  std::string name(SeriesPrefix(seriesPath));
  return name.append(PaddedFrame(frame)).append(".pov");
}

bool WriteSceneSeries(AnimDocument& doc, const std::string& seriesPath, AnimWindow& window) {
  window.SetProgressRange(0, doc.frameCount == 0 ? 0 : doc.frameCount - 1);
  window.SetProgressPosition(0);
  window.SetProgressStep(1);
  const std::vector<VariableTrack> tracks = PrepareTracks(doc);
  if (!doc.openedFromProject && SeriesCoversScene(seriesPath, doc.frameCount, doc.openedPath)) {
    ReportWarning(window, "The series would overwrite the scene " + doc.openedPath + ".", "Error:");
    return false;
  }
  const std::optional<std::string> scene = LoadSource(doc, window);
  if (!scene) return false;
  const std::vector<text::Line> source = text::SplitLines(*scene);
  for (std::uint64_t frame = 1; frame <= doc.frameCount; ++frame) {
    const std::string name = SeriesFrameName(seriesPath, frame);
    files::OutputFile out(name);
    if (!out.IsOpen()) {
      ReportWarning(window, "Error opening " + name + ".", "Error:");
      return false;
    }
    if (!out.Write(BuildFrame(doc, tracks, source, frame)) || !out.Close()) {
      out.Discard();  // a frame is whole or not there
      ReportWarning(window, "Error writing " + name + ".", "Error:");
      return false;
    }
    window.StepProgress();
  }
  window.SetProgressPosition(0);
  return true;
}

}  // namespace keyvane
