// The Preview box's renders: one view at a time, rendered by POV-Ray in the
// background while the window goes on.
#pragma once

#include <QImage>
#include <QObject>
#include <QProcess>
#include <QSize>
#include <QString>

#include <memory>

class QTemporaryDir;

namespace vistrel::ui {

// What one view render needs.
struct ViewRequest {
  QString sceneText;      // a scene POV-Ray can parse (view.h)
  QString sceneName;      // how a failure names it: the scene's path as opened
  QString libraryFolder;  // the scene's own folder, for its include files
  QSize size;             // of the picture, in pixels
};

// Renders a view into a temporary folder of its own with the `povray` on
// PATH, and hands the picture over when POV-Ray is done. At most one render
// runs: a newer request ends the older one's process and removes its folder
// before it starts, so an older picture never arrives after a newer request.
class PreviewRenderer : public QObject {
  Q_OBJECT

 public:
  explicit PreviewRenderer(QObject* parent = nullptr);
  // Ends a render still running and removes its folder.
  ~PreviewRenderer() override;

  // Starts rendering the request, after cancelling the one running. Without
  // a renderer on PATH, or when the scene cannot be written to a temporary
  // folder, emits Failed at once with the reason.
  void Render(const ViewRequest& request);

  // Ends the running render, if any, and removes its files; neither signal
  // comes for it.
  void Cancel();

  bool Running() const { return process_ != nullptr; }

  // The folder of the running render; empty when none runs.
  QString WorkFolder() const;

 signals:
  // The picture of the latest request.
  void Rendered(const QImage& picture);
  // The whole text of the "Render Error" box for the latest request.
  void Failed(const QString& text);

 private:
  void OnFinished(int exitCode, QProcess::ExitStatus status);
  void OnError(QProcess::ProcessError error);
  void Finish();

  std::unique_ptr<QTemporaryDir> folder_;
  QProcess* process_ = nullptr;
  QString sceneName_;
};

}  // namespace vistrel::ui
