#include "preview_series.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <keyvane/frame_origin.h>
#include <keyvane/series.h>
#include <keyvane/window.h>

#include "commands.h"
#include "suite/files.h"

namespace keyvane::ui {
namespace {

// What describe needs of a written series: what made its lines, and where
// its frames are.
struct WrittenSeries {
  FrameOrigins origins;
  std::string seriesPath;
};

// The opened file's name without its extension, so that POV-Ray's messages
// name the frames after the scene; "frame" when that leaves nothing or a
// character other than letters, digits, '_', '-' and '.': POV-Ray cuts a
// +I name at a blank, and a quote or a sign of its own would not read well.
std::string SeriesStem(const std::string& title) {
  const std::size_t dot = title.rfind('.');
  const std::string stem = dot == std::string::npos ? title : title.substr(0, dot);
  const bool plain = !stem.empty() && std::all_of(stem.begin(), stem.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.';
  });
  return plain ? stem : "frame";
}

std::optional<std::string> ReadText(const std::string& path) {
  try {
    return suite::ReadWholeFile(path);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<suite::qt::PreviewSeries> WritePreviewSeries(const AnimDocument& document, const QString& folder,
                                                           QString* problem) {
  auto refuse = [problem](const std::string& why) -> std::optional<suite::qt::PreviewSeries> {
    if (problem) *problem = QString::fromStdString(why);
    return std::nullopt;
  };
  if (document.variables.empty()) return refuse("No scene is open.");
  // The writer leaves the variables' values at the last frame's, so it
  // writes from a copy; the window's messages become the problem.
  AnimDocument written = document;
  std::string message;
  HeadlessWindow window(written, [&message](const std::string& text, const std::string&, MessageIcon) {
    if (message.empty()) message = text;
  });
  if (!FramesAreSet(written, window)) return refuse(message);
  const std::string frameFolder = QDir(folder).absolutePath().toStdString();
  const std::string libraryFolder =
      QFileInfo(QString::fromStdString(document.openedPath)).absoluteDir().absolutePath().toStdString();
  // A project's kept scene goes beside the project's name; here that is
  // the player's folder, never the project's.
  if (written.openedFromProject) written.openedPath = frameFolder + "/" + FileTitle(document.openedPath);
  const std::string seriesPath = frameFolder + "/" + SeriesStem(document.openedTitle) + ".pov";
  if (!WriteSceneSeries(written, seriesPath, window)) {
    return refuse(message.empty() ? "The series could not be written." : message);
  }
  // The text the writer copied: the scene file as it reads it again, or a
  // project's kept text.
  std::optional<std::string> scene;
  if (!document.openedFromProject) scene = ReadText(document.openedPath);
  const auto kept = std::make_shared<const WrittenSeries>(
      WrittenSeries{FrameOrigins(written, scene ? *scene : document.sceneText), seriesPath});

  suite::qt::PreviewSeries series;
  series.frames.reserve(static_cast<qsizetype>(document.frameCount));
  for (std::uint64_t frame = 1; frame <= document.frameCount; ++frame) {
    series.frames.push_back({QString::fromStdString(SeriesFrameName(kept->seriesPath, frame))});
  }
  series.firstFrameNumber = 1;
  if (document.framesPerSecond > 0) series.framesPerSecond = document.framesPerSecond;
  series.libraryFolder = QString::fromStdString(libraryFolder);
  series.describe = [kept](int frameNumber, int line) -> QString {
    if (frameNumber < 1 || line < 1) return {};
    const std::optional<std::string> frame =
        ReadText(SeriesFrameName(kept->seriesPath, static_cast<std::uint64_t>(frameNumber)));
    if (!frame) return {};
    return QString::fromStdString(
        kept->origins.Of(*frame, static_cast<std::uint64_t>(frameNumber), static_cast<std::uint64_t>(line)));
  };
  return series;
}

}  // namespace keyvane::ui
