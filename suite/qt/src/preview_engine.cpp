/*
 * Renders a preview series by running several POV-Ray processes at once, one for each frame. Start
 * drops the previous run, lets the caller's writer fill a new temporary folder, and calls
 * StartNext, which keeps up to jobs_ processes going. A process that ends, or cannot start, leads
 * to OnFinished, which records the frame as rendered or failed and refills the free place. The
 * folder, series, frame states and counters belong to one run, and Stop clears them together.
 */
#include "suite/qt/preview_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

#include "suite/job_count.h"
#include "suite/qt/povray_process.h"

namespace suite::qt {
namespace {

// How long a killed POV-Ray is waited for: it ends at SIGKILL at once on any
// machine; the limit only keeps a stuck kernel from holding the window.
constexpr int kKillWaitMs = 10000;

}  // namespace

PreviewEngine::PreviewEngine(const QString& program, QObject* parent) : QObject(parent), program_(program) {}

PreviewEngine::~PreviewEngine() { Stop(); }

QString PreviewEngine::Folder() const { return folder_ ? folder_->path() : QString(); }

// Needs a folder_, so call it only during a run. The number is the zero-based index padded to six
// digits, whatever number the frame is shown with: index 3 gives images/preview000003.png. The
// names therefore run without gaps.
QString PreviewEngine::PictureOf(int index) const {
  return QStringLiteral("%1/images/preview%2.png").arg(folder_->path()).arg(index, 6, 10, QLatin1Char('0'));
}

// The order matters: disconnecting first keeps a killed process from reaching OnFinished while it
// is waited for, and the processes must have ended before the folder they write into is removed.
// Calling it with nothing running is harmless.
void PreviewEngine::Stop() {
  for (const Job& job : running_) {
    job.process->disconnect(this);
    job.process->kill();
    job.process->waitForFinished(kKillWaitMs);
    delete job.process;
  }
  running_.clear();
  ++generation_;
  folder_.reset();  // QTemporaryDir removes the folder and all in it
  series_ = PreviewSeries();
  frames_.clear();
  next_ = 0;
  rendered_ = 0;
  failed_ = 0;
}

void PreviewEngine::Start(const WriteSeries& write, QSize size) {
  Stop();
  size_ = size;
  renderer_ = FindRenderer();
  if (renderer_.isEmpty()) {
    emit Problem(QString::fromLatin1(kPovRayNotFound));
    return;
  }
  folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + program_ +
                                            QStringLiteral("-preview-XXXXXX"));
  if (!folder_->isValid() || !QDir(folder_->path()).mkdir(QStringLiteral("images"))) {
    const QString reason = folder_->errorString();
    folder_.reset();
    emit Problem(QStringLiteral("cannot make a temporary folder: ") + reason);
    return;
  }
  // The writer gets an empty folder: the images' folder is made after it.
  QDir(folder_->path()).rmdir(QStringLiteral("images"));
  QString problem;
  // A missing writer counts as a writer that failed without a reason, so the general message below
  // is shown for it.
  std::optional<PreviewSeries> series = write ? write(folder_->path(), &problem) : std::nullopt;
  if (series && series->frames.isEmpty()) {
    series.reset();
    problem = QStringLiteral("no frames to preview");
  }
  if (!series || !QDir(folder_->path()).mkdir(QStringLiteral("images"))) {
    if (series) problem = QStringLiteral("cannot make a temporary folder: ") + folder_->path();
    folder_.reset();
    emit Problem(problem.isEmpty() ? QStringLiteral("the series could not be written") : problem);
    return;
  }
  series_ = std::move(*series);
  frames_.resize(series_.frames.size());
  // Never more jobs than frames: 3 frames get at most 3 processes. The lower bound of 1 keeps a
  // negative width or height from turning into a huge unsigned number.
  jobs_ = static_cast<int>(std::min<std::uint32_t>(
      DefaultJobs(UsableCores(), AvailableMemory(), static_cast<std::uint32_t>(std::max(1, size.width())),
                  static_cast<std::uint32_t>(std::max(1, size.height()))),
      static_cast<std::uint32_t>(series_.frames.size())));
  emit Started();
  StartNext();
}

void PreviewEngine::StartNext() {
  while (static_cast<int>(running_.size()) < jobs_ && next_ < frames_.size()) {
    const int index = static_cast<int>(next_++);
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(folder_->path());
    connect(process, &QProcess::finished, this, [this, process] { OnFinished(process); });
    // A crash is followed by finished as well, so only a failed start, which may bring no finished
    // signal, is passed on from here.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) OnFinished(process);
    });
    // Listed before it is started, because OnFinished looks the process up in running_ and ignores
    // one it does not find.
    running_.push_back({process, index});
    // Names relative to the working folder: POV-Ray cuts a +I or +O name at
    // a blank, and the temporary place may hold one; the frames' own names
    // and the images' do not.
    const QDir folder(folder_->path());
    process->start(renderer_, RenderArguments(folder.relativeFilePath(series_.frames[index].scene),
                                              folder.relativeFilePath(PictureOf(index)), size_, series_.libraryFolder));
  }
}

int PreviewEngine::ErrorSceneLine(const QString& errorLine, const QString& scene) {
  static const QRegularExpression kFileLine(QStringLiteral("File '([^']*)' line (\\d+)"));
  const QRegularExpressionMatch match = kFileLine.match(errorLine);
  if (!match.hasMatch()) return 0;
  const QFileInfo sceneFile(scene);
  const QFileInfo named(QDir(sceneFile.absolutePath()), match.captured(1));
  if (named.absoluteFilePath() != sceneFile.absoluteFilePath() && match.captured(1) != scene) return 0;
  bool ok = false;
  const int line = match.captured(2).toInt(&ok);
  return ok ? line : 0;
}

void PreviewEngine::OnFinished(QProcess* process) {
  const auto job = std::find_if(running_.begin(), running_.end(), [&](const Job& j) { return j.process == process; });
  if (job == running_.end()) return;  // the failed start's finished signal after its error
  const int index = job->index;
  running_.erase(job);
  PreviewFrameState& frame = frames_[index];
  const QString picture = PictureOf(index);
  // A picture counts when POV-Ray says it is done and the image reads whole.
  const bool done = process->error() != QProcess::FailedToStart && process->exitStatus() == QProcess::NormalExit &&
                    process->exitCode() == 0 && QImageReader(picture).canRead();
  if (done) {
    frame.kind = PreviewFrameState::Kind::Rendered;
    frame.picture = picture;
    ++rendered_;
  } else {
    frame.kind = PreviewFrameState::Kind::Failed;
    // Asked before the exit status, since a process that never ran still reports a normal exit
    // with code 0.
    if (process->error() == QProcess::FailedToStart) {
      frame.errorLine = process->errorString();
    } else if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0) {
      frame.errorLine = QStringLiteral("POV-Ray wrote no picture");
    } else {
      frame.errorLine = PlacedErrorLine(process->readAll(), process->exitCode());
    }
    const QString& scene = series_.frames[index].scene;
    frame.errorSceneLine = ErrorSceneLine(frame.errorLine, scene);
    if (series_.describe) frame.producedBy = series_.describe(series_.firstFrameNumber + index, frame.errorSceneLine);
    ++failed_;
  }
  // Not deleted at once, because this method runs inside a signal of that same process.
  process->deleteLater();
  StartNext();
  // A slot of FrameDone may call Stop or Start. After a Stop running_ is empty and next_ and the
  // frame count are both 0, which would look like a completed run; the changed generation_ keeps
  // Finished from being emitted for it.
  const int generation = generation_;
  emit FrameDone(index);
  if (generation == generation_ && running_.empty() && next_ >= frames_.size()) emit Finished();
}

}  // namespace suite::qt
