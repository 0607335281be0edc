/*
 * Runs one POV-Ray process at a time on a scene written to a temporary folder and reports the
 * outcome by signal. Render cancels any earlier run, writes the scene and starts the process,
 * which then ends in OnFinished, or in OnError if it never started. Both collect what they need,
 * call Finish to drop the process and folder, and emit last. A non-null process_ marks a run in
 * progress.
 */
#include "preview_renderer.h"

#include <QFile>
#include <QTemporaryDir>

#include "suite/qt/povray_process.h"

namespace vistrel::ui {
namespace {

constexpr const char* kSceneName = "view.pov";
constexpr const char* kPictureName = "view.png";

}  // namespace

PreviewRenderer::PreviewRenderer(QObject* parent) : QObject(parent) {}

PreviewRenderer::~PreviewRenderer() { Cancel(); }

QString PreviewRenderer::WorkFolder() const { return folder_ ? folder_->path() : QString(); }

void PreviewRenderer::Render(const ViewRequest& request) {
  Cancel();
  sceneName_ = request.sceneName;
  const QString renderer = suite::qt::FindRenderer();
  if (renderer.isEmpty()) {
    emit Failed(suite::qt::RenderErrorText(sceneName_, QString::fromLatin1(suite::qt::kPovRayNotFound)));
    return;
  }
  folder_ = std::make_unique<QTemporaryDir>();
  QFile scene(folder_->filePath(QLatin1String(kSceneName)));
  const QByteArray text = request.sceneText.toUtf8();
  // The written count is compared with the UTF-8 byte length, and flush pushes buffered data out,
  // so a full disk shows up here and not as a parse error in POV-Ray.
  if (!folder_->isValid() || !scene.open(QIODevice::WriteOnly) || scene.write(text) != text.size() || !scene.flush()) {
    const QString reason = folder_->isValid() ? scene.errorString() : folder_->errorString();
    folder_.reset();
    emit Failed(suite::qt::RenderErrorText(sceneName_, QStringLiteral("cannot write the view: ") + reason));
    return;
  }
  scene.close();

  process_ = new QProcess(this);
  process_->setWorkingDirectory(folder_->path());
  process_->setProcessChannelMode(QProcess::MergedChannels);
  connect(process_, &QProcess::finished, this, &PreviewRenderer::OnFinished);
  connect(process_, &QProcess::errorOccurred, this, &PreviewRenderer::OnError);
  process_->start(renderer, suite::qt::RenderArguments(QLatin1String(kSceneName), QLatin1String(kPictureName),
                                                       request.size, request.libraryFolder));
}

void PreviewRenderer::Cancel() {
  if (process_) {
    // Disconnected first, or the kill would reach OnFinished and emit Failed for a cancelled run.
    // The wait lets the process end before its object and folder go.
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(-1);
    delete process_;
    process_ = nullptr;
  }
  folder_.reset();  // removes the folder and everything in it
}

void PreviewRenderer::OnFinished(int exitCode, QProcess::ExitStatus status) {
  const QByteArray messages = process_->readAll();
  QImage picture;
  if (status == QProcess::NormalExit && exitCode == 0) {
    // Loaded while the folder still exists, since Finish deletes it.
    picture.load(folder_->filePath(QLatin1String(kPictureName)), "PNG");
  }
  const QString name = sceneName_;
  // Clears the run before any signal, so a slot that calls Render again starts afresh and its new
  // process is not dropped here.
  Finish();
  if (!picture.isNull()) {
    // Exit code 0 alone is not success: the PNG must also have loaded. A crash or another exit
    // code is described from the process's output instead.
    emit Rendered(picture);
  } else if (status == QProcess::NormalExit && exitCode == 0) {
    emit Failed(suite::qt::RenderErrorText(name, QStringLiteral("POV-Ray wrote no picture")));
  } else {
    emit Failed(suite::qt::RenderErrorText(name, suite::qt::FirstErrorLine(messages, exitCode)));
  }
}

// Only a renderer that cannot be started is reported here; a crash ends in
// OnFinished like any other end.
void PreviewRenderer::OnError(QProcess::ProcessError error) {
  if (error != QProcess::FailedToStart) return;
  const QString reason = process_->errorString();
  const QString name = sceneName_;
  Finish();
  emit Failed(suite::qt::RenderErrorText(name, reason));
}

// The process is through; its object goes once its signal has returned.
void PreviewRenderer::Finish() {
  process_->disconnect(this);
  process_->deleteLater();
  process_ = nullptr;
  folder_.reset();
}

}  // namespace vistrel::ui
