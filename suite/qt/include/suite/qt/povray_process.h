// What the window's renders have in common: where POV-Ray is, the command
// line of one picture, and what a failed render says.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace suite::qt {

// Returns the full path of the `povray` program on PATH, empty when there is
// none. Looked up anew on every call, so a renderer installed or removed
// while the window is open counts from the next command on.
QString FindRenderer();

// One picture as POV-Ray renders it here: the scene file `scene`, a PNG
// `picture`, no display window, no pause, and `libraryFolder` (when not
// empty) on the library path (+L), so that the scene's include files and
// textures are found wherever it is rendered. With a size, the picture has
// that many pixels and no antialiasing (a view); without, POV-Ray's own
// settings decide both (a series frame, as from the shell).
QStringList RenderArguments(const QString& scene, const QString& picture, std::optional<QSize> size,
                            const QString& libraryFolder);

// Returns the first line of POV-Ray's messages that names an error ("Error"
// or "error" in it), with the lines POV-Ray wrapped it onto (those that
// follow it starting with a blank) joined to it by one space; else the last
// line that is not blank; else a line naming the exit status.
QString FirstErrorLine(const QByteArray& messages, int exitStatus);

// FirstErrorLine, with the place POV-Ray names for the error kept: the first
// of POV-Ray's messages that names an error, whole again as POV-Ray wrote it
// before wrapping it at 80 columns, wherever the wrap fell ("File 'NAME'
// line N: Parse Error: ..." on one line, however long NAME is); else the
// last message; else a line naming the exit status. A wrapped line is
// joined by one space where POV-Ray wrapped at a blank, and without one
// where it cut the file name itself.
QString PlacedErrorLine(const QByteArray& messages, int exitStatus);

// Returns "POV-Ray could not render %s:\n%s" of the scene's name and the line.
QString RenderErrorText(const QString& scene, const QString& line);

inline constexpr const char* kRenderErrorTitle = "Render Error";
// What the Preview box says, and what a render reports, when no povray is on PATH.
inline constexpr const char* kPovRayNotFound = "POV-Ray not found";

}  // namespace suite::qt
