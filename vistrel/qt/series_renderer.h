// Render, Series: every frame of a written series rendered by POV-Ray into a
// PNG image beside its scene, one process per core at a time.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include <vector>

namespace vistrel::ui {

class SeriesRenderer : public QObject {
  Q_OBJECT

 public:
  explicit SeriesRenderer(QObject* parent = nullptr);
  // Ends the processes still running and removes their unfinished images.
  ~SeriesRenderer() override;

  // Starts rendering the `frames` frames of the series at `prefixPath`
  // (folder and prefix; frame k is SeriesFileName(prefixPath, k)) in order
  // with the `povray` on PATH, at most `jobs` processes at a time; each
  // frame's name is made as its render starts. Each image is the scene's
  // path with ".png" in place of ".pov", and the scene's folder is on the
  // library path. Emits FrameDone per finished frame and then Finished, or
  // Failed for the first frame that fails (the others are then ended).
  // Without a renderer emits Failed at once.
  // REQUIRES: !Running(), frames >= 0, jobs >= 1.
  void Start(const QString& prefixPath, int frames, int jobs);

  // Ends every running process and removes the images they were writing;
  // the images already done stay. No signal comes for the run.
  void Cancel();

  bool Running() const { return !running_.empty(); }

  // Returns the image written for the scene at `scene`.
  static QString ImageOf(const QString& scene);

 signals:
  void FrameDone(int done, int total);
  void Finished();
  // The whole text of the "Render Error" box.
  void Failed(const QString& text);

 private:
  struct Job {
    QProcess* process;
    int frame;
  };
  void StartNext();
  void OnFinished(QProcess* process);
  void EndAll();
  QString SceneOf(int frame) const;

  QString prefixPath_;
  int frames_ = 0;
  QString renderer_;
  int next_ = 0;
  int done_ = 0;
  std::vector<Job> running_;
};

}  // namespace vistrel::ui
