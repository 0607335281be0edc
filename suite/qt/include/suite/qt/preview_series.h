// What a window program hands the animation preview: the scenes of its
// series as it stands, written into a folder the preview made, and how a
// frame is named and timed.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace suite::qt {

// One frame of a preview series, as the program wrote it.
struct PreviewFrame {
  QString scene;  // absolute path of the frame's scene in the preview folder; POV-Ray gets
                  // its name there, which holds no blank
};

struct PreviewSeries {
  QList<PreviewFrame> frames;   // in frame order
  int firstFrameNumber = 1;     // the number shown for frames[0] (keyvane 1, vistrel 0)
  double framesPerSecond = 24;  // playback rate and the time shown for a frame
  QString libraryFolder;        // the scene's own folder, given to POV-Ray as +L
  // What produced a failing frame, shown beside POV-Ray's first error line:
  // called with the frame's number and the line of the frame's scene that
  // POV-Ray names in its error (0 when it names none). keyvane answers e.g.
  // "the key of LidAngle at frame 3" for the line of LidAngle's
  // declaration; vistrel answers the stop that made the frame's camera.
  // May be empty: then nothing is shown beside the line.
  std::function<QString(int frameNumber, int line)> describe;
};

// Writes the program's current series into `folder` (an empty folder the
// player made in the system's temporary place). Returns the series, or
// nothing with *problem set to a one-line reason the player shows.
// A series without frames is a problem too ("no frames to preview").
using WriteSeries = std::function<std::optional<PreviewSeries>(const QString& folder, QString* problem)>;

}  // namespace suite::qt
