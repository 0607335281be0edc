// The animation preview's window: a program's series rendered small in the
// background (preview_engine.h) and played as its frames arrive.
#pragma once

#include <QElapsedTimer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "suite/qt/preview_series.h"

class QComboBox;
class QLabel;
class QProcess;
class QPushButton;
class QTimer;

namespace suite::qt {

class PreviewEngine;
class PreviewSlider;

// A top-level window (with a parent it stays above it, opens beside it
// where the screen has room, and goes with it). It opens at once; the
// frames appear as they are rendered and play at the series' frame rate,
// looping. Space plays and pauses, the slider and the Left and Right arrow
// keys step through the frames (Home and End go to the first and last),
// Escape closes; the buttons take no focus, so these keys are always the
// player's. Under the picture: "Frame N of M, T s" (T = the index over the
// rate); a frame not rendered yet shows the nearest rendered frame before it
// with "Frame N: not rendered yet, showing frame K" (nothing before it: a
// grey picture and "Frame N: not rendered yet"); a failed frame is marked
// red at the foot of the slider and shows "POV-Ray could not render frame
// N: LINE" (PlacedErrorLine) and "Made by " what the series' describe()
// answers. "Rendered K of M frames at W x H" (", F failed") counts the run.
// The size box (160 x 120, 320 x 240, 640 x 480) renders again at that
// size. "Save Movie…" joins the rendered images into a movie with
// reeljoin. Closing the window ends its renders and removes its folder; so
// does its destruction (the program quitting).
class PreviewPlayer : public QWidget {
  Q_OBJECT

 public:
  PreviewPlayer(const QString& title, WriteSeries write, QWidget* parent = nullptr);
  ~PreviewPlayer() override;

  // Writes and renders the series anew at the chosen size, stopping and
  // removing an earlier one; frames appear as they are rendered. Shows the
  // window (raised) when it is hidden. Playing stops; the shown frame is the
  // first. A series that cannot be written shows the writer's reason in
  // place of the picture.
  void Start();
  // The main window's series changed: the player offers to render again
  // ("The series has changed." and "&Render Again"). Nothing when hidden.
  void SeriesChanged();
  // Shows that frame (keyvane's Curve window click); a number outside the
  // series is taken as the nearest frame of it. Nothing without a series.
  void ShowFrame(int frameNumber);
  // Whether POV-Ray can be found now (menu graying; "POV-Ray not found").
  static bool RendererFound();

  // What the window shows, for the programs' tests.
  int ShownFrameNumber() const;  // firstFrameNumber + the shown index
  bool Playing() const;
  QString FolderInUse() const;  // the preview folder; empty when none
  PreviewEngine& Engine() const { return *engine_; }
  // Joins the rendered images into `movie` with reeljoin as "Save Movie…"
  // does once a name is chosen; the result is shown in a message box
  // (information "Saved MOVIE." with the name reeljoin wrote: MOVIE.avi for a
  // name without .avi, .mp4, .mkv, .webm or .gif; or a warning with
  // reeljoin's first error line). The window waits for reeljoin.
  // Returns false (and shows why) when not every frame is rendered.
  bool SaveMovie(const QString& movie);

  // The sizes the size box offers, the first the default.
  static QList<QSize> Sizes();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Show(int index);
  void Refresh();
  void OnFrameDone(int index);
  void OnProblem(const QString& text);
  void OnTick();
  void SetPlaying(bool playing);
  void Step(int by);
  void OnSaveMovie();
  void OnSizeChosen();
  QSize ChosenSize() const;

  QString title_;
  WriteSeries write_;
  PreviewEngine* engine_ = nullptr;
  int shown_ = 0;  // the index of the frame shown
  bool playing_ = false;
  QElapsedTimer clock_;  // while playing: since the frame playStart_ was shown
  int playStart_ = 0;
  QTimer* timer_ = nullptr;
  QString problem_;

  QLabel* picture_ = nullptr;
  QLabel* frameLabel_ = nullptr;
  QLabel* noteLabel_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  PreviewSlider* slider_ = nullptr;
  QPushButton* playButton_ = nullptr;
  QComboBox* sizeBox_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QWidget* offer_ = nullptr;
  QPushButton* againButton_ = nullptr;
};

}  // namespace suite::qt
