#pragma once

#include <QDialog>
#include <QKeySequence>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <vistrel/camera_path.h>
#include <vistrel/series.h>
#include <vistrel/state.h>
#include <vistrel/window.h>

#include "template_controls.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QImage;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QWidget;

namespace suite::qt {
class DialogUnits;
class PreviewPlayer;
struct PreviewSeries;
}  // namespace suite::qt

namespace vistrel::ui {

class PreviewBox;
class PreviewRenderer;
class Prompts;
class SeriesRenderer;

// The main window, template 102 with menu 130: the whole program while it
// runs. It holds the one CameraState, exchanges its fields with the controls,
// and asks every question through the Prompts it was given.
class CameraDialog : public QDialog, public CameraWindow {
  Q_OBJECT

 public:
  // Template, control and command numbers are those of the first version's
  // resource script; they name the objects (suite::qt::ControlName) the tests look up.
  // Controls of template 102.
  static constexpr int kRenderScene = 1001;    // push button: renders the start view into the Preview box
  static constexpr int kStartLocation = 1003;  // read-only
  static constexpr int kStartLookAt = 1004;    // read-only
  static constexpr int kStopLocation = 1005;
  static constexpr int kStopLookAt = 1006;
  static constexpr int kFrameCount = 1007;  // read-only, FPS x Time
  static constexpr int kSeriesPrefix = 1012;
  static constexpr int kDefault = 1013;  // hidden default push button, no handler
  static constexpr int kFps = 1014;      // up to 2 digits and 3 decimals
  static constexpr int kTime = 1015;     // up to 8 digits and 3 decimals
  static constexpr int kLoop = 1021;     // check box: out to the stop and back
  static constexpr int kRotate = 1022;   // check box: orbit around the look_at point
  static constexpr int kAngleStart = 1024;
  static constexpr int kAngleStop = 1025;
  static constexpr int kFocalPoint = 1027;  // the stop focal point; grayed without a focal_point
  static constexpr int kProgress = 1030;
  static constexpr int kTrackbar = 1031;  // acceleration, kTrackbarLow..kTrackbarHigh
  static constexpr int kAcceleration = 1032;
  static constexpr int kVelocity = 1033;
  static constexpr int kMultiCamera = 1034;  // check box
  static constexpr int kObjects = 1038;      // push button
  static constexpr int kEase = 1040;         // check box, not in the template: ease in and out
  // Multi Camera's via points, not in the template, below it.
  static constexpr int kStraightPath = 1041;  // check box: straight legs between via points
  static constexpr int kViaList = 1042;       // list of the via points
  static constexpr int kAddVia = 1043;        // push button: the typed stop becomes a via point
  static constexpr int kRemoveVia = 1044;     // push button: removes the selected via point

  // Commands of menu 130; 32778 is also the "&Write Series" button.
  static constexpr int kCommandOpen = 57601;
  static constexpr int kCommandWriteSeries = 32778;
  static constexpr int kCommandExit = 1002;
  static constexpr int kCommandRenderCurrent = 32774;
  static constexpr int kCommandRenderFree = 32775;
  static constexpr int kCommandRenderSeries = 32776;
  static constexpr int kCommandRenderStop = 32777;
  // Not in menu 130: the move as typed rendered small and played (Ctrl+P).
  static constexpr int kCommandPreviewAnimation = 32779;
  static constexpr int kCommandAbout = 32771;

  // The trackbar's range is the range of a move's acceleration.
  static constexpr int kTrackbarLow = kMinAcceleration;
  static constexpr int kTrackbarHigh = kMaxAcceleration;

  explicit CameraDialog(Prompts& prompts, QWidget* parent = nullptr);

  // What the core asks of the window.
  void ResetFields() override;
  void SetTitle(const std::string& title) override;
  void Repaint() override;
  bool ShowMessage(const std::string& text, const std::string& title, MessageKind kind) override;
  void RefreshControls() override;
  void SetProgressRange(int low, int high) override;
  void SetProgressStep(int step) override;
  void SetProgressPosition(int position) override;
  void StepProgress() override;

  // Every edit's text and check box into the state.
  void RefreshStateFromControls();

  const CameraState& State() const { return state_; }
  // The animation preview's window; null before the first Preview Animation.
  suite::qt::PreviewPlayer* Player() const { return player_; }
  // The menu item of a command of menu 130.
  QAction* Command(int number) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct TextExchange {
    QLineEdit* field;
    std::string CameraFields::*text;
  };
  struct FlagExchange {
    QCheckBox* box;
    bool CameraFields::*flag;
  };

  void BuildControls(QWidget* client, const suite::qt::DialogUnits& units);
  void BuildStartAndStop(QWidget* client, const suite::qt::DialogUnits& units);
  void BuildCameraAngle(QWidget* client, const suite::qt::DialogUnits& units);
  void BuildAnimationControls(QWidget* client, const suite::qt::DialogUnits& units);
  void BuildFileSelections(QWidget* client, const suite::qt::DialogUnits& units);
  void BuildMenu(QMenu* file, QMenu* render, QMenu* help);
  QAction* AddCommand(QMenu* menu, const char* text, int number, const char* prompt, QKeySequence shortcut = {});
  QLineEdit* AddExchangedEdit(QWidget* client, const suite::qt::DialogUnits& units, int number, TemplateRect at,
                              int maxLength, std::string CameraFields::*text);
  QCheckBox* AddExchangedCheckBox(QWidget* client, const suite::qt::DialogUnits& units, int number, const char* text,
                                  TemplateRect at, bool CameraFields::*flag);
  void ConnectHandlers();
  void StartWindow();

  void OnOpen();
  void OnWriteSeries();
  void OnRenderCurrent();
  void OnRenderStop();
  void OnRenderSeries();
  void OnSeriesFrameDone(int done, int total);
  void OnSeriesFinished();
  void OnSeriesFailed(const QString& text);
  void EndSeriesRun();
  void RenderView(const std::string& sceneText);
  void OnPreviewRendered(const QImage& picture);
  void OnPreviewFailed(const QString& text);
  // Render, Preview Animation: the move as typed (a stop field being edited
  // is checked and accepted first, as Write Series does) into the player.
  void OnPreviewAnimation();
  // The series of the move as the fields stand, written by WriteSeries on a
  // copy of the state into `folder`: the window's own state stays as it is.
  std::optional<suite::qt::PreviewSeries> WritePreviewSeries(const QString& folder, QString* problem) const;
  // Tells an open player that the move changed since it was written.
  void NoticeMoveChange();
  // Enables the render commands that can run: each needs POV-Ray on PATH
  // (as last looked up) and a loaded scene. Free stays grayed.
  void UpdateRenderCommands();
  // Looks for POV-Ray on PATH and updates the render commands. PATH is read
  // at window start and at each command that can change what is renderable
  // (Open, Write Series, every render, the end of a series run), not at
  // every keystroke that refreshes the controls.
  void LookForRenderer();
  void OnWriteSeriesClicked();
  void OnExit();
  void OnAbout();
  void OnObjects();
  void OnFrameRateChanged();
  void BuildViaControls(QWidget* client, const suite::qt::DialogUnits& units);
  void OnAddVia();
  void OnRenderFree();
  void OnRemoveVia();
  void RefreshViaControls();
  void UpdateVelocityFrameCount();
  void OnAccelerationChanged();
  void OnTrackbarMoved(int position);
  void OnCheckBoxClicked();
  void CheckStopField(StopField field);
  void ReleaseAfterPress(QWidget* next);
  std::optional<StopField> StopFieldOf(const QObject* watched) const;
  void MoveTrackbar(int position);

  CameraState state_;
  // The folder of the scene chosen last in Open: where a series prefix
  // without a folder is written, and where the next Open starts.
  std::string sceneFolder_;
  Prompts& prompts_;
  std::vector<TextExchange> textExchange_;
  std::vector<FlagExchange> flagExchange_;
  std::map<int, QAction*> commands_;
  std::size_t messagesShown_ = 0;
  int progressStep_ = 10;       // a progress bar's own step until the series sets one
  bool rendererFound_ = false;  // POV-Ray on PATH when LookForRenderer last looked

  QLineEdit* stopLocationField_ = nullptr;
  QLineEdit* stopLookAtField_ = nullptr;
  QLineEdit* angleStopField_ = nullptr;
  QLineEdit* fpsField_ = nullptr;
  QLineEdit* timeField_ = nullptr;
  QLineEdit* accelerationField_ = nullptr;
  QCheckBox* loopBox_ = nullptr;
  QCheckBox* rotateBox_ = nullptr;
  QCheckBox* multiCameraBox_ = nullptr;
  QCheckBox* easeBox_ = nullptr;
  QLineEdit* velocityField_ = nullptr;
  QLineEdit* focalPointField_ = nullptr;
  // The via points' controls and the two sizes of the window's client.
  static constexpr int kViaHeight = 52;  // dialog units below the template
  QWidget* client_ = nullptr;
  QSize templateSize_, viaSize_;
  QGroupBox* viaGroup_ = nullptr;
  QListWidget* viaList_ = nullptr;
  QPushButton* addViaButton_ = nullptr;
  QPushButton* removeViaButton_ = nullptr;
  QCheckBox* straightBox_ = nullptr;
  QSlider* trackbar_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* writeSeriesButton_ = nullptr;
  QPushButton* objectsButton_ = nullptr;
  QPushButton* renderSceneButton_ = nullptr;
  QMenu* renderMenu_ = nullptr;
  // Inside the Preview group box: the latest view, or why there is none.
  PreviewBox* previewBox_ = nullptr;
  PreviewRenderer* previewRenderer_ = nullptr;
  SeriesRenderer* seriesRenderer_ = nullptr;
  // The series written last since the window opened, as Render, Series
  // renders it: its absolute folder and prefix, its number of frames (none
  // before the first) and its frames a second as typed.
  std::string seriesPrefixPath_;
  int seriesFrames_ = 0;
  std::string seriesRate_;
  // The animation preview and what the move was when it was written (fields,
  // accepted stops, via points, scene), to tell a change of the move.
  suite::qt::PreviewPlayer* player_ = nullptr;
  std::string previewedMove_;
};

}  // namespace vistrel::ui
