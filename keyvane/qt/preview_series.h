// keyvane's side of the preview player (suite/qt/preview_player.h): the
// document's series as it stands, written into the player's folder by the
// series writer, and what made a line of a frame that POV-Ray refused.
#pragma once

#include <QString>

#include <optional>

#include <keyvane/document.h>
#include <suite/qt/preview_player.h>

namespace keyvane::ui {

// Writes frames 1 .. document.frameCount of the document as it stands (its
// keys, motions and frame count, saved or not) into `folder` through the
// series writer (series.h), exactly as Save As writes a series away from the
// scene: NAME000001.pov ..., NAME the opened file's name without its
// extension ("frame" when it holds a blank or another character than
// letters, digits, '_', '-' and '.', which POV-Ray's +I may not take), the
// scene's own #include names rewritten to reach its folder.
// The document is not changed, nor is any file outside `folder`: for a
// document opened from a project, the kept scene the writer leaves beside
// the project goes into `folder`, and the scene's include files are found
// through the library path, the project's folder.
// Returns the frames, their library folder (the folder of the scene, or of
// the project), the document's rate (24 when it sets none), first frame
// number 1, and a describe that names the key behind a line
// (keyvane/frame_origin.h). Returns none with *problem set to one line when
// no scene is open ("No scene is open."), when there are no frames ("Need
// to set the number of frames") or when the writer fails (its message).
std::optional<suite::qt::PreviewSeries> WritePreviewSeries(const AnimDocument& document, const QString& folder,
                                                           QString* problem);

}  // namespace keyvane::ui
