#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QPointer>

#include <cstdint>
#include <string>
#include <tuple>

#include <keyvane/document.h>
#include <keyvane/edit_history.h>
#include <keyvane/keyframe_input.h>
#include <keyvane/motion.h>
#include <keyvane/values.h>
#include <keyvane/window.h>

#include "suite/qt/preview_player.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;

namespace suite::qt {
class DialogUnits;
}  // namespace suite::qt

namespace keyvane::ui {

class CurveWindow;
class Prompts;
class SimpleComboBox;

// The main window, template 102 with menu 129: the whole program while it
// runs. It edits the one document it was given and asks every question
// through the Prompts it was given.
class AnimDialog : public QDialog, public AnimWindow {
  Q_OBJECT

 public:
  // Template, control and command numbers are those of the first version's
  // resource script; they name the objects (suite::qt::ControlName) the tests look up.
  // Controls of template 102, in template order (also the tab order).
  static constexpr int kVariableList = 1000;     // simple combo box
  static constexpr int kKeyframeList = 1003;     // drop-down combo box
  static constexpr int kX = 1006;                // read-only
  static constexpr int kY = 1007;                // read-only
  static constexpr int kZ = 1008;                // read-only
  static constexpr int kStringText = 1011;       // read-only
  static constexpr int kFramesPerSecond = 1014;  // digits and one '.'
  static constexpr int kSeconds = 1016;          // digits and one '.'
  static constexpr int kTotalFrames = 1018;      // read-only, the document's frameCount
  static constexpr int kFloatText = 1020;        // read-only
  static constexpr int kAdd = 1022;              // push button
  static constexpr int kProgress = 1024;         // progress bar

  // Commands of menu 129.
  static constexpr int kCommandOpen = 32771;
  static constexpr int kCommandSaveAs = 32772;
  static constexpr int kCommandExit = 32773;
  static constexpr int kCommandAbout = 32774;
  static constexpr int kCommandClose = 32775;
  static constexpr int kCommandSave = 32777;  // always grayed
  // The Motion menu's radio items for the selected variable, in the order of
  // Motion (linear, ease, smooth, hold); grayed while none is selected.
  static constexpr int kCommandMotionLinear = 32780;
  static constexpr int kCommandMotionEase = 32781;
  static constexpr int kCommandMotionSmooth = 32782;
  static constexpr int kCommandMotionHold = 32783;
  // Opens the Curve window of the selected variable (curve_window.h).
  static constexpr int kCommandCurve = 32784;
  // The Edit menu, between File and Motion; each item grayed while it
  // cannot act.
  static constexpr int kCommandUndo = 32785;            // Ctrl+Z
  static constexpr int kCommandRedo = 32786;            // Ctrl+Shift+Z, Ctrl+Y
  static constexpr int kCommandChangeKeyframe = 32787;  // the selected keyframe in the Insert Keyframe dialog
  static constexpr int kCommandDeleteKeyframe = 32788;  // the selected keyframe but the first; Delete in the list
  // Motion -> Preview Animation (Ctrl+P): the series as it stands, rendered
  // small and played in the preview player (suite/qt/preview_player.h).
  // Grayed without a scene, without frames, or without POV-Ray on PATH
  // (its tip then says "POV-Ray not found").
  static constexpr int kCommandPreview = 32789;

  static constexpr const char* kStateOpen = "OPEN";
  static constexpr const char* kStateClosed = "CLOSED";

  AnimDialog(AnimDocument& document, Prompts& prompts, QWidget* parent = nullptr);

  // What the core asks of the window.
  void AppendVariableName(const std::string& name) override;
  void CloseDocument() override;
  void ShowLoadedDocument() override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void SetProgressRange(std::uint32_t low, std::uint32_t high) override;
  void SetProgressPosition(std::uint32_t position) override;
  void SetProgressStep(std::uint32_t step) override;
  void StepProgress() override;

  const std::string& OpenState() const { return openState_; }
  // "Vector", "String" or "Float": the kind of the value shown.
  std::string KindLabel() const { return std::string(keyvane::KindLabel(kind_)); }
  int KeyframeIndex() const { return keyframeIndex_; }
  // The animation base, as the document holds it.
  double FramesPerSecond() const { return document_.framesPerSecond; }
  double Seconds() const { return document_.seconds; }
  // The menu item of a command of menu 129.
  QAction* Command(int number) const;
  // The Curve window; nullptr until the Curve command first opens it.
  CurveWindow* Curve() const { return curveWindow_; }
  // The preview player; nullptr until Preview Animation first opens it.
  suite::qt::PreviewPlayer* Player() const { return player_; }

  // Exit (and nothing else) accepts: the fields are read first, and a field
  // that holds no valid number keeps the window open.
  void accept() override;
  // Every way out (Exit, Ctrl+Q, Escape, the close box) ends here: with
  // unsaved changes it first asks "Save changes to NAME?", and Cancel (or a
  // save that fails) keeps the window open.
  void done(int result) override;

  // Whether keyframes, motions or the animation base changed since the
  // last Open or save of the open document.
  bool Unsaved() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The window made active again: POV-Ray may have come or gone meanwhile.
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls(QWidget* client, const suite::qt::DialogUnits& units);
  void BuildMenu();
  QAction* AddCommand(QMenu* menu, const char* text, int number, QKeySequence shortcut = {});

  // Field exchange, in the template's exchange order.
  void ShowFields();
  bool ReadFields();
  bool RefuseField(QLineEdit* field, const char* message);

  void OnOpen();
  void OnClose();
  // With unsaved changes, asks whether to save them: true when the caller
  // may go on (saved, or discarded), false for Cancel or a failed save.
  bool MaySetChangesAside();
  // Saves the project: to the project opened or saved last, else to a name
  // the user gives. True when it was written.
  bool SaveProject();
  // Marks what the document holds now as saved.
  void MarkSaved();
  // "Keyvane - NAME", with '*' after it while there are unsaved changes.
  void UpdateTitle();
  void OnSaveAs();
  void OnAbout();
  void OnAdd();
  // Add with the dialog filled (a double-click on the curve), or empty.
  void AddKeyframeFilled(const KeyframeInput* filled);
  // A keyframe dragged on the curve, and a double-click there (curve_widget.h).
  void OnCurveDrag(quint64 frame, int line, quint64 toFrame, const QString& number);
  void OnCurveDoubleClick(quint64 frame);
  void OnChangeKeyframe();
  void OnDeleteKeyframe();
  void OnUndo();
  void OnRedo();
  // Records the document before a change of the variable at `variable`.
  void RecordChange(std::size_t variable);
  // Shows the variable at `variable` (or the first, or none) with keyframe
  // `row` selected, after a change, Undo or Redo.
  void ShowChanged(std::optional<std::size_t> variable, int row);
  // Grays the Edit items that cannot act.
  void UpdateEditItems();
  // The selected variable, when it has keyframes.
  AnimVariable* SelectedVariable();
  void SelectVariable(int row);
  void SelectKeyframe(int row);
  void ShowValue(const std::string& valueText);
  void OnAnimationBaseLeft();
  void SetOpenState(const char* state);
  void SetMotion(Motion motion);
  void ShowMotion();
  void OnCurve();
  // Redraws the Curve window, once it was opened, for the selected variable.
  void UpdateCurve();
  // Opens the preview player, or has the open one render anew.
  void OnPreview();
  // Grays Preview Animation while there is no scene, no frame or no POV-Ray.
  void UpdatePreviewItem();
  // After a change of what the series writes: an open player offers to
  // render again.
  void TellPlayerSeriesChanged();

  AnimDocument& document_;
  Prompts& prompts_;
  EditHistory history_;      // the keyframes and motions since the last Open
  std::string projectPath_;  // where Save writes the project; empty: ask
  // The animation base as last opened or saved: frames a second, seconds
  // and frame count.
  std::tuple<double, double, std::uint32_t> savedBase_{};

  std::string openState_ = kStateClosed;
  ValueKind kind_ = ValueKind::Vector;  // the kind label
  std::string floatText_;
  std::string stringText_;
  double x_ = 0;
  double y_ = 0;
  double z_ = 0;
  int keyframeIndex_ = 0;
  std::uint32_t progressStep_ = 10;    // the progress bar's own default step
  bool readingAnimationBase_ = false;  // guards the focus-lost recomputation against re-entry

  QMenu* fileMenu_ = nullptr;
  QActionGroup* motionItems_ = nullptr;
  SimpleComboBox* variableList_ = nullptr;
  QComboBox* keyframeList_ = nullptr;
  QLineEdit* xField_ = nullptr;
  QLineEdit* yField_ = nullptr;
  QLineEdit* zField_ = nullptr;
  QLineEdit* stringField_ = nullptr;
  QLineEdit* framesPerSecondField_ = nullptr;
  QLineEdit* secondsField_ = nullptr;
  QLineEdit* totalFramesField_ = nullptr;
  QLineEdit* floatField_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  CurveWindow* curveWindow_ = nullptr;  // made on the first Curve command, then kept
  // Made on the first Preview Animation, then kept; closed with the window.
  QPointer<suite::qt::PreviewPlayer> player_;
};

}  // namespace keyvane::ui
