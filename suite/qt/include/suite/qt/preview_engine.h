// The animation preview's renders: a program's series written into a fresh
// folder in the system's temporary place and every frame rendered small by
// POV-Ray in the background, as many at once as the job count rule allows.
#pragma once

#include <QList>
#include <QObject>
#include <QProcess>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

#include "suite/qt/preview_series.h"

class QTemporaryDir;

namespace suite::qt {

// What is known of one frame of the preview.
struct PreviewFrameState {
  enum class Kind { Pending, Rendered, Failed };
  Kind kind = Kind::Pending;
  QString picture;         // Rendered: the PNG image POV-Ray wrote
  QString errorLine;       // Failed: POV-Ray's first error line and its place (PlacedErrorLine)
  int errorSceneLine = 0;  // Failed: the line of the frame's scene it names, 0 for none
  QString producedBy;      // Failed: the series' describe() of the frame and that line
};

// One preview at a time: Start() writes the series through `write` into a new
// folder under QDir::tempPath() (named PROGRAM-preview-XXXXXX) and renders
// its frames at `size` (no antialiasing, PNG, the library path +L the
// series' libraryFolder, the working folder the preview folder, the scene
// and the image named relative to it, so that no blank in the temporary
// place reaches POV-Ray's +I/+O) with the `povray` on PATH, in frame order,
// at most DefaultJobs (suite/job_count.h) processes at once, so the first
// frame is the first to arrive. The images
// are numbered as reeljoin reads a series: images/preview000000.png on.
//
// At most one folder exists at a time: Start() and Stop() end every process
// of the earlier run and remove its folder before anything else, and so
// does the destructor. A crash leaves that one folder behind.
class PreviewEngine : public QObject {
  Q_OBJECT

 public:
  // `program` names the folder ("vistrel" gives vistrel-preview-XXXXXX).
  explicit PreviewEngine(const QString& program, QObject* parent = nullptr);
  ~PreviewEngine() override;

  // Stops an earlier run, then writes and renders anew. Without POV-Ray on
  // PATH, when no folder can be made, or when `write` gives nothing, emits
  // Problem with the reason (kPovRayNotFound, "cannot make a temporary
  // folder: ...", the writer's problem) and no folder remains. Otherwise
  // emits Started and then, per frame as its process ends, FrameDone, and
  // once every frame is done, Finished.
  void Start(const WriteSeries& write, QSize size);

  // Ends every POV-Ray process of the run (killed, and waited for) and
  // removes its folder; the frames are forgotten. No signal comes for it.
  void Stop();

  // Whether frames of the current run are still being rendered.
  bool Running() const { return !running_.empty() || next_ < frames_.size(); }

  // The series of the current run; empty (no frames) before the first
  // Start, after Stop, and after a Problem.
  const PreviewSeries& Series() const { return series_; }
  const QList<PreviewFrameState>& Frames() const { return frames_; }
  QSize Size() const { return size_; }
  // The folder of the current run; empty when there is none.
  QString Folder() const;
  // How many frames are rendered, and how many failed.
  int RenderedCount() const { return rendered_; }
  int FailedCount() const { return failed_; }
  // The processes running at most at once for this run.
  int Jobs() const { return jobs_; }

  // The line of `scene` that the first error line of a render of it names:
  // "File 'NAME' line N:" where NAME is `scene` (as given, or relative to
  // its folder); 0 when it names another file or no line.
  static int ErrorSceneLine(const QString& errorLine, const QString& scene);

 signals:
  void Started();
  void FrameDone(int index);
  void Finished();
  void Problem(const QString& text);

 private:
  struct Job {
    QProcess* process;
    int index;
  };
  void StartNext();
  void OnFinished(QProcess* process);
  QString PictureOf(int index) const;

  QString program_;
  std::unique_ptr<QTemporaryDir> folder_;
  PreviewSeries series_;
  QList<PreviewFrameState> frames_;
  QSize size_;
  QString renderer_;
  qsizetype next_ = 0;
  int jobs_ = 1;
  int rendered_ = 0;
  int failed_ = 0;
  int generation_ = 0;  // counts the runs: a signal's handler may start the next
  std::vector<Job> running_;
};

}  // namespace suite::qt
