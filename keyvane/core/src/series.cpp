// The scene series writer: one complete scene per frame, numbered from 1,
// with each variable's declaration line replaced by its value for the frame.
#include <keyvane/series.h>

#include <filesystem>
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

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
  return text::ToLower(haystack).find(needle) != std::string::npos;
}

// The scene to copy from: the scene file itself, or for a project the kept
// scene text, which is also left in "temp.pov" beside the project file.
std::optional<std::string> LoadSource(const AnimDocument& doc, AnimWindow& window) {
  if (ContainsNoCase(doc.openedPath, ".kvd")) {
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

// True when one of the frames 1 to frameCount would be written over the
// file `scenePath`. The output names differ only in their digits, so the only
// candidate is the frame that the scene's own file name spells.
bool SeriesCoversScene(std::string_view seriesPath, std::uint32_t frameCount, const std::string& scenePath) {
  namespace fs = std::filesystem;
  const std::string_view prefix = SeriesPrefix(seriesPath);
  const std::string folder = files::FolderOf(prefix);
  const std::string_view prefixName = prefix.substr(folder.size());
  const std::string sceneName = fs::path(scenePath).filename().string();
  constexpr std::string_view kSuffix = ".pov";
  if (!sceneName.starts_with(prefixName) || !sceneName.ends_with(kSuffix)) return false;
  if (sceneName.size() < prefixName.size() + kSuffix.size()) return false;
  const std::string_view digits =
      std::string_view(sceneName).substr(prefixName.size(), sceneName.size() - prefixName.size() - kSuffix.size());
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const std::string frame = text::LeadingFrameDigits(digits);
  if (text::CompareFrameDigits(frame, "1") < 0 || text::CompareFrameDigits(frame, text::FrameDigits(frameCount)) > 0) {
    return false;
  }
  if (PaddedFrame(std::stoull(frame)) != digits) return false;
  std::error_code error;
  return fs::equivalent(fs::path(folder + sceneName), fs::path(scenePath), error);
}

// One frame: the source with, for each variable in list order, the first
// declaration of its name from where the previous variable's search stopped
// replaced by "#declare <name> = <value> \n".
std::string BuildFrame(AnimDocument& doc, const std::vector<text::Line>& source, std::uint64_t frame) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t index = 0; index < doc.variables.size(); ++index) {
    StepVariable(doc, frame, index);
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
  PrepareInterpolation(doc);
  const bool fromProject = ContainsNoCase(doc.openedPath, ".kvd");
  if (!fromProject && SeriesCoversScene(seriesPath, doc.frameCount, doc.openedPath)) {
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
    if (!out.Write(BuildFrame(doc, source, frame)) || !out.Close()) {
      ReportWarning(window, "Error writing " + name + ".", "Error:");
      return false;
    }
    window.StepProgress();
  }
  window.SetProgressPosition(0);
  return true;
}

}  // namespace keyvane
