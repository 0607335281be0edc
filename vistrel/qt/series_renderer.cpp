/*
 * Renders numbered scenes to PNG files with several POV-Ray processes side by side. Start launches
 * the first batch through StartNext; each process that ends arrives in OnFinished, which launches
 * the next frame or, once none is left and running_ is empty, emits Finished. A failed frame stops
 * the others through EndAll, as Cancel does, before Failed is emitted. next_ is the frame to
 * launch next, and done_ counts the frames rendered.
 */
#include "series_renderer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "suite/qt/povray_process.h"
#include <vistrel/series.h>

namespace vistrel::ui {

SeriesRenderer::SeriesRenderer(QObject* parent) : QObject(parent) {}

SeriesRenderer::~SeriesRenderer() { Cancel(); }

QString SeriesRenderer::ImageOf(const QString& scene) {
  QString image = scene;
  // "f000001.pov" gives "f000001.png"; a name without that ending just gets ".png" added.
  if (image.endsWith(QLatin1String(".pov"), Qt::CaseInsensitive)) image.chop(4);
  return image + QStringLiteral(".png");
}

QString SeriesRenderer::SceneOf(int frame) const {
  return QString::fromStdString(SeriesFileName(prefixPath_.toStdString(), frame));
}

void SeriesRenderer::Start(const QString& prefixPath, int frames, int jobs) {
  prefixPath_ = prefixPath;
  frames_ = frames;
  renderer_ = suite::qt::FindRenderer();
  if (renderer_.isEmpty()) {
    emit Failed(suite::qt::RenderErrorText(frames_ > 0 ? SceneOf(0) : QString(),
                                           QString::fromLatin1(suite::qt::kPovRayNotFound)));
    return;
  }
  next_ = 0;
  done_ = 0;
  // Ten frames and four jobs start frames 0 to 3 and leave next_ at 4; three frames and eight jobs
  // start only three.
  for (int i = 0; i < std::max(1, jobs) && next_ < frames_; ++i) StartNext();
  // Without frames no process ever ends, so OnFinished could not report the end.
  if (frames_ == 0) emit Finished();
}

void SeriesRenderer::StartNext() {
  const int frame = next_++;
  const QString path = SceneOf(frame);
  const QFileInfo scene(path);
  auto* process = new QProcess(this);
  process->setWorkingDirectory(scene.absolutePath());
  process->setProcessChannelMode(QProcess::MergedChannels);
  // Recorded before the start, so an error raised during it finds its job.
  running_.push_back({process, frame});
  connect(process, &QProcess::finished, this, [this, process] { OnFinished(process); });
  // A process that fails to start never emits finished, so it is passed on here; a crash emits
  // both signals and is left to finished.
  connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) OnFinished(process);
  });
  // The image's size and quality are POV-Ray's own settings (povray.ini), as
  // a render from the shell would have them.
  process->start(renderer_, suite::qt::RenderArguments(scene.fileName(), QFileInfo(ImageOf(path)).fileName(),
                                                       std::nullopt, scene.absolutePath()));
}

void SeriesRenderer::OnFinished(QProcess* process) {
  const auto job =
      std::find_if(running_.begin(), running_.end(), [process](const Job& j) { return j.process == process; });
  if (job == running_.end()) return;
  const int frame = job->frame;
  running_.erase(job);
  process->disconnect(this);
  // Deletion waits for the event loop, so the exit state and output can still be read below.
  process->deleteLater();
  const QString image = ImageOf(SceneOf(frame));
  const bool rendered = process->error() != QProcess::FailedToStart && process->exitStatus() == QProcess::NormalExit &&
                        process->exitCode() == 0 && QFileInfo::exists(image);
  if (!rendered) {
    const QString line = process->error() == QProcess::FailedToStart
                             ? process->errorString()
                             : suite::qt::FirstErrorLine(process->readAll(), process->exitCode());
    // This job has already left running_, so EndAll would not remove its image.
    QFile::remove(image);
    EndAll();
    emit Failed(suite::qt::RenderErrorText(QFileInfo(SceneOf(frame)).fileName(), line));
    return;
  }
  ++done_;
  emit FrameDone(done_, frames_);
  if (next_ < frames_) {
    // Each frame that ends frees one place, which keeps the number of processes steady until the
    // frames run out.
    StartNext();
  } else if (running_.empty()) {
    emit Finished();
  }
}

void SeriesRenderer::Cancel() { EndAll(); }

void SeriesRenderer::EndAll() {
  for (const Job& job : running_) {
    job.process->disconnect(this);
    job.process->kill();
    // Waits for the process to be gone before removing its image, so it cannot write the file
    // again.
    job.process->waitForFinished(-1);
    QFile::remove(ImageOf(SceneOf(job.frame)));  // unfinished
    delete job.process;
  }
  running_.clear();
}

}  // namespace vistrel::ui
