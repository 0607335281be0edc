#include "anim_dialog.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <tuple>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "about_dialog.h"
#include "commands.h"
#include "curve_widget.h"
#include "curve_window.h"
#include <keyvane/curve.h>
#include <keyvane/interpolation.h>
#include "dialog_template.h"
#include "insert_keyframe_dialog.h"
#include "preview_series.h"
#include <keyvane/keyframe_input.h>
#include <keyvane/timing.h>
#include "program_icon.h"
#include "prompts.h"
#include "simple_combo_box.h"
#include "suite/qt/povray_process.h"

namespace keyvane::ui {
namespace {

constexpr const char* kUnsignedRefused = "Please enter an unsigned integer.";
constexpr const char* kNumberRefused = "Please enter a number.";

// The whole text, blanks around it allowed, as a number of type Number;
// none for an empty text, other characters or a number out of range.
template <typename Number>
std::optional<Number> ParseWhole(const QString& text) {
  const std::string digits = text.trimmed().toStdString();
  Number value{};
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

// Open offers scenes and projects together first, then each file type alone;
// the chosen file must exist. A name typed without extension gets the
// extension of the selected filter, ".pov" under the first, in lower case as
// scene files are named: on a case-sensitive file system ".POV" names a file
// that does not exist.
FileDialogRequest OpenFileRequest() {
  return {"Open POV File",
          {{"POVRay Scene or Keyvane Data File", "*.pov *.kvd", "pov"},
           {"Keyvane Data File", "*.kvd", "kvd"},
           {"Keyvane Scene File", "*.kvf", "kvf"},
           {"POVRay Scene", "*.pov", "pov"}},
          0,
          "pov",
          true};
}

// Save As may name a file that does not exist yet; an existing one is
// replaced without a question. A bare name gets the selected filter's
// extension: a project under the first, a series under the last; under
// "*.kvf" the name ends in kvf and SaveByName says that nothing was saved.
FileDialogRequest SaveFileRequest() {
  return {"Save Keyvane File",
          {{"Keyvane Data File", "*.kvd", "kvd"},
           {"Keyvane Scene File", "*.kvf", "kvf"},
           {"POVRay Series", "*.pov", "pov"}},
          0,
          "kvd",
          false};
}

// A value as the fields show it: its core (SplitValue), without the
// statement's closing ';', the comments after it and the blanks around it.
// The stored text keeps them; the series writes it whole.
QString ShownValue(const std::string& value) {
  return QString::fromStdString(std::string(SplitValue(value).core)).trimmed();
}

// Up to 6 significant digits, as "%g" prints a number.
QString FloatText(double value) { return QString::number(value, 'g', 6); }

int ClampToInt(std::uint64_t value) { return static_cast<int>(std::min<std::uint64_t>(value, INT_MAX)); }

void AddNumberedLabel(QWidget* client, const suite::qt::DialogUnits& units, int number, const char* text, int x, int y,
                      int width, int height) {
  suite::qt::NameControl(AddLabel(client, units, text, x, y, width, height), number);
}

// Read-only fields show the window's colour behind their text, so that they
// do not look as if they took typing.
void MakeReadOnly(QLineEdit* edit) {
  edit->setReadOnly(true);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  edit->setPalette(palette);
}

// A group box's line runs through the middle of its title, so the frame
// stands where the template puts it around its controls.
constexpr const char* kGroupBoxLook =
    "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 0.5em; padding: 0 0.2em; }";

QGroupBox* AddGroupBox(QWidget* client, const suite::qt::DialogUnits& units, const char* title, int x, int y, int width,
                       int height) {
  auto* box = new QGroupBox(QString::fromLatin1(title), client);
  box->setStyleSheet(QString::fromLatin1(kGroupBoxLook));
  units.Place(box, x, y, width, height);
  return box;
}

}  // namespace

AnimDialog::AnimDialog(AnimDocument& document, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      document_(document),
      prompts_(prompts) {
  setFont(suite::qt::TemplateFont(8));  // "MS Sans Serif" 8
  const suite::qt::DialogUnits units(font());
  setWindowTitle(QStringLiteral("Keyvane"));
  setWindowIcon(ProgramIcon());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  BuildMenu();
  layout->setMenuBar(fileMenu_->parentWidget());

  // Template 102's client area: 254 x 124 units below the menu bar.
  auto* client = new QWidget(this);
  client->setFixedSize(units.Size(254, 124));
  layout->addWidget(client);
  BuildControls(client, units);

  ShowFields();
  SetOpenState(kStateClosed);
  UpdateEditItems();
}

void AnimDialog::BuildControls(QWidget* client, const suite::qt::DialogUnits& units) {
  variableList_ = new SimpleComboBox(client);
  suite::qt::NameControl(variableList_, kVariableList);
  variableList_->Arrange(units.Rect(1, 16, 87, 99), units.Y(12));
  AddNumberedLabel(client, units, 1001, "#declare", 2, 4, 30, 8);

  // A drop-down combo box's template height includes its open list; closed,
  // it is one line high.
  keyframeList_ = new QComboBox(client);
  suite::qt::NameControl(keyframeList_, kKeyframeList);
  keyframeList_->setEditable(true);
  keyframeList_->setInsertPolicy(QComboBox::NoInsert);
  keyframeList_->setCompleter(nullptr);
  keyframeList_->setGeometry(units.X(100), units.Y(17), units.X(29), units.Y(13));
  keyframeList_->setMaxVisibleItems(8);

  AddNumberedLabel(client, units, 1005, "<", 92, 48, 8, 12);
  xField_ = AddEdit(client, units, kX, 100, 47, 18, 12);
  yField_ = AddEdit(client, units, kY, 122, 47, 18, 12);
  zField_ = AddEdit(client, units, kZ, 144, 47, 18, 12);
  AddNumberedLabel(client, units, 1009, ">", 166, 48, 8, 12);
  AddNumberedLabel(client, units, 1010, "Vector Value", 96, 36, 42, 8);
  stringField_ = AddEdit(client, units, kStringText, 100, 72, 62, 12);
  AddNumberedLabel(client, units, 1012, "String Value", 97, 62, 39, 8);
  QGroupBox* animationBase = AddGroupBox(client, units, "Animation Base", 174, 4, 79, 107);
  AddNumberedLabel(client, units, 1013, "Frames Per Second", 180, 16, 63, 8);
  framesPerSecondField_ = AddEdit(client, units, kFramesPerSecond, 180, 28, 21, 12);
  AddNumberedLabel(client, units, 1015, "Time in Seconds", 180, 44, 54, 8);
  secondsField_ = AddEdit(client, units, kSeconds, 180, 56, 21, 12);
  AddNumberedLabel(client, units, 1017, "Total Frames", 180, 72, 42, 8);
  totalFramesField_ = AddEdit(client, units, kTotalFrames, 180, 84, 38, 12);
  AddNumberedLabel(client, units, 1019, "Float Value", 98, 89, 36, 8);
  floatField_ = AddEdit(client, units, kFloatText, 100, 99, 62, 12);
  addButton_ = AddButton(client, units, kAdd, "&Add", 137, 17, 29, 13);
  QGroupBox* keyFrames = AddGroupBox(client, units, "KeyFrames", 93, 4, 77, 29);
  progress_ = new QProgressBar(client);
  suite::qt::NameControl(progress_, kProgress);
  progress_->setTextVisible(false);
  progress_->setValue(0);  // the default range, at its start
  units.Place(progress_, 1, 115, 251, 6);

  // Group boxes only frame their controls: they lie beneath them, so clicks
  // reach the controls.
  animationBase->lower();
  keyFrames->lower();

  for (QLineEdit* field : {xField_, yField_, zField_, stringField_, totalFramesField_, floatField_}) {
    MakeReadOnly(field);
  }
  stringField_->setMaxLength(static_cast<int>(kValueTextLimit));
  floatField_->setMaxLength(static_cast<int>(kValueTextLimit));
  MakeDecimalOnly(framesPerSecondField_);
  MakeDecimalOnly(secondsField_);
  framesPerSecondField_->installEventFilter(this);
  secondsField_->installEventFilter(this);
  // Delete in the keyframe list deletes the selected keyframe; the list's
  // own edit, which has the focus, would delete a character instead.
  keyframeList_->installEventFilter(this);
  keyframeList_->lineEdit()->installEventFilter(this);
  // Enter presses no button but the focused one (keyPressEvent).
  addButton_->setAutoDefault(false);

  QWidget* tabOrder[] = {variableList_,         keyframeList_, xField_,           yField_,     zField_,   stringField_,
                         framesPerSecondField_, secondsField_, totalFramesField_, floatField_, addButton_};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
    setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }

  connect(variableList_, &SimpleComboBox::Picked, this, &AnimDialog::SelectVariable);
  connect(keyframeList_, &QComboBox::activated, this, &AnimDialog::SelectKeyframe);
  connect(addButton_, &QPushButton::clicked, this, &AnimDialog::OnAdd);
}

QAction* AnimDialog::AddCommand(QMenu* menu, const char* text, int number, QKeySequence shortcut) {
  QAction* action = menu->addAction(QString::fromUtf8(text));
  action->setObjectName(QStringLiteral("command%1").arg(number));
  action->setShortcut(shortcut);  // shown beside the text in the menu
  return action;
}

void AnimDialog::BuildMenu() {
  auto* bar = new QMenuBar(this);
  fileMenu_ = bar->addMenu(QStringLiteral("&File"));
  connect(AddCommand(fileMenu_, "&Open", kCommandOpen, QKeySequence(QStringLiteral("Ctrl+O"))), &QAction::triggered,
          this, &AnimDialog::OnOpen);
  AddCommand(fileMenu_, "&Save", kCommandSave)->setEnabled(false);
  connect(AddCommand(fileMenu_, "S&ave As", kCommandSaveAs, QKeySequence(QStringLiteral("Ctrl+Shift+S"))),
          &QAction::triggered, this, &AnimDialog::OnSaveAs);
  connect(AddCommand(fileMenu_, "&Close", kCommandClose), &QAction::triggered, this, &AnimDialog::OnClose);
  fileMenu_->addSeparator();
  connect(AddCommand(fileMenu_, "E&xit", kCommandExit, QKeySequence(QStringLiteral("Ctrl+Q"))), &QAction::triggered,
          this, &AnimDialog::accept);
  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  connect(AddCommand(edit, "&Undo", kCommandUndo, QKeySequence(QStringLiteral("Ctrl+Z"))), &QAction::triggered, this,
          &AnimDialog::OnUndo);
  QAction* redo = AddCommand(edit, "&Redo", kCommandRedo);
  redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
  connect(redo, &QAction::triggered, this, &AnimDialog::OnRedo);
  edit->addSeparator();
  connect(AddCommand(edit, "&Change Keyframe\u2026", kCommandChangeKeyframe), &QAction::triggered, this,
          &AnimDialog::OnChangeKeyframe);
  connect(AddCommand(edit, "&Delete Keyframe", kCommandDeleteKeyframe), &QAction::triggered, this,
          &AnimDialog::OnDeleteKeyframe);
  QMenu* motion = bar->addMenu(QStringLiteral("&Motion"));
  motionItems_ = new QActionGroup(this);
  motionItems_->setExclusive(true);
  for (const auto& [text, number, kind] : {std::tuple{"&Linear", kCommandMotionLinear, Motion::Linear},
                                           std::tuple{"&Ease", kCommandMotionEase, Motion::Ease},
                                           std::tuple{"&Smooth", kCommandMotionSmooth, Motion::Smooth},
                                           std::tuple{"&Hold", kCommandMotionHold, Motion::Hold}}) {
    QAction* item = AddCommand(motion, text, number);
    item->setCheckable(true);
    motionItems_->addAction(item);
    connect(item, &QAction::triggered, this, [this, kind = kind] { SetMotion(kind); });
  }
  motion->addSeparator();
  connect(AddCommand(motion, "&Curve", kCommandCurve), &QAction::triggered, this, &AnimDialog::OnCurve);
  connect(AddCommand(motion, "&Preview Animation", kCommandPreview, QKeySequence(QStringLiteral("Ctrl+P"))),
          &QAction::triggered, this, &AnimDialog::OnPreview);
  // POV-Ray is looked for again whenever the menu opens; the grayed item's
  // tip says why it is grayed.
  motion->setToolTipsVisible(true);
  connect(motion, &QMenu::aboutToShow, this, &AnimDialog::UpdatePreviewItem);
  // Alt+A is the Add button's; the menu is reached by Alt+B, so neither
  // takes the other's key.
  QMenu* about = bar->addMenu(QStringLiteral("A&bout"));
  connect(AddCommand(about, "&About Keyvane", kCommandAbout), &QAction::triggered, this, &AnimDialog::OnAbout);
}

QAction* AnimDialog::Command(int number) const { return findChild<QAction*>(QStringLiteral("command%1").arg(number)); }

void AnimDialog::ShowFields() {
  floatField_->setText(ShownValue(floatText_));
  stringField_->setText(ShownValue(stringText_));
  framesPerSecondField_->setText(QString::fromStdString(TimingText(document_.framesPerSecond)));
  secondsField_->setText(QString::fromStdString(TimingText(document_.seconds)));
  xField_->setText(FloatText(x_));
  yField_->setText(FloatText(y_));
  zField_->setText(FloatText(z_));
  totalFramesField_->setText(QString::number(document_.frameCount));
}

void AnimDialog::OnCurve() {
  if (!curveWindow_) {
    curveWindow_ = new CurveWindow(prompts_, this);
    curveWindow_->setObjectName(QStringLiteral("curveWindow"));
    connect(curveWindow_->Plot(), &CurveWidget::KeyframeDragged, this, &AnimDialog::OnCurveDrag);
    connect(curveWindow_->Plot(), &CurveWidget::KeyframeWanted, this, &AnimDialog::OnCurveDoubleClick);
    connect(curveWindow_->Plot(), &CurveWidget::FrameClicked, this, [this](quint64 frame) {
      if (player_ && player_->isVisible()) player_->ShowFrame(ClampToInt(frame));
    });
  }
  curveWindow_->show();
  curveWindow_->raise();
  curveWindow_->activateWindow();
  UpdateCurve();
}

// The curve costs time in proportion to Total Frames, so it is drawn again
// only where what it shows changes: a variable selected, a keyframe added, a
// motion set, the frame count changed, the document closed or loaded. A
// closed Curve window is not kept up to date: Curve brings it up to date as
// it opens it again.
void AnimDialog::UpdateCurve() {
  if (!curveWindow_ || !curveWindow_->isVisible()) return;
  const AnimVariable* var = document_.currentVariable ? &VariableAt(document_, *document_.currentVariable) : nullptr;
  curveWindow_->ShowVariable(var, document_.frameCount);
}

void AnimDialog::OnPreview() {
  UpdatePreviewItem();
  if (!Command(kCommandPreview)->isEnabled()) return;
  if (!player_) {
    // The player asks for the series whenever it renders, so it always
    // renders the document as it stands then.
    player_ = new suite::qt::PreviewPlayer(
        QStringLiteral("Preview Animation"),
        [this](const QString& folder, QString* problem) { return WritePreviewSeries(document_, folder, problem); },
        this);
  }
  player_->Start();  // shows and raises the window too
}

void AnimDialog::UpdatePreviewItem() {
  QAction* item = Command(kCommandPreview);
  const bool renderer = suite::qt::PreviewPlayer::RendererFound();
  item->setEnabled(openState_ == kStateOpen && !document_.variables.empty() && document_.frameCount > 0 && renderer);
  item->setToolTip(renderer ? QString() : QString::fromLatin1(suite::qt::kPovRayNotFound));
}

void AnimDialog::TellPlayerSeriesChanged() {
  if (player_) player_->SeriesChanged();
}

void AnimDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdatePreviewItem();
  QDialog::changeEvent(event);
}

// Reads in the exchange order and stops at the first field that holds no
// valid number; what was read before it stays in force.
bool AnimDialog::ReadFields() {
  floatText_ = floatField_->text().toStdString();
  stringText_ = stringField_->text().toStdString();
  for (auto [field, value] :
       {std::pair{framesPerSecondField_, &document_.framesPerSecond}, std::pair{secondsField_, &document_.seconds}}) {
    const std::optional<double> number = ParseTimingNumber(field->text().toStdString());
    if (!number) {
      return RefuseField(field, kNumberRefused);
    }
    *value = *number;
  }
  for (auto [field, value] : {std::pair{xField_, &x_}, std::pair{yField_, &y_}, std::pair{zField_, &z_}}) {
    const std::optional<double> number = ParseWhole<double>(field->text());
    if (!number) {
      return RefuseField(field, kNumberRefused);
    }
    *value = *number;
  }
  const std::optional<std::uint32_t> total = ParseWhole<std::uint32_t>(totalFramesField_->text());
  if (!total) {
    return RefuseField(totalFramesField_, kUnsignedRefused);
  }
  document_.frameCount = *total;
  return true;
}

bool AnimDialog::RefuseField(QLineEdit* field, const char* message) {
  prompts_.ShowMessageBox({message, "Keyvane", BoxIcon::Exclamation, BoxButtons::Ok});
  field->selectAll();
  return false;
}

void AnimDialog::SetOpenState(const char* state) {
  openState_ = state;
  Command(kCommandOpen)->setEnabled(openState_ == kStateClosed);
  ShowMotion();
  UpdatePreviewItem();
}

void AnimDialog::SetMotion(Motion motion) {
  if (document_.currentVariable && VariableAt(document_, *document_.currentVariable).motion != motion) {
    RecordChange(*document_.currentVariable);
    VariableAt(document_, *document_.currentVariable).motion = motion;
    TellPlayerSeriesChanged();
  }
  ShowMotion();
  UpdateCurve();
  UpdateEditItems();
}

// The selected variable's motion checked; every item grayed and none checked
// while no variable is selected.
void AnimDialog::ShowMotion() {
  const bool selected = document_.currentVariable.has_value();
  motionItems_->setEnabled(selected);
  const Motion motion = selected ? VariableAt(document_, *document_.currentVariable).motion : Motion::Linear;
  for (QAction* item : motionItems_->actions()) {
    item->setChecked(selected && item == motionItems_->actions().at(static_cast<int>(motion)));
  }
}

void AnimDialog::OnOpen() {
  if (openState_ != kStateClosed || !MaySetChangesAside()) {
    return;
  }
  document_.openedPath.clear();
  const std::string path = prompts_.AskOpenFileName(OpenFileRequest());
  if (path.empty()) {
    return;
  }
  if (!OpenDocument(document_, path, *this)) {
    return;
  }
  history_.Clear();
  projectPath_ = document_.openedFromProject ? document_.openedPath : std::string();
  SetOpenState(kStateOpen);
  MarkSaved();
  update();
  TellPlayerSeriesChanged();
}

void AnimDialog::OnClose() {
  if (MaySetChangesAside()) {
    CloseDocument();
  }
}

bool AnimDialog::Unsaved() const {
  return openState_ == kStateOpen &&
         (history_.Changed() ||
          savedBase_ != std::tuple{document_.framesPerSecond, document_.seconds, document_.frameCount});
}

void AnimDialog::MarkSaved() {
  history_.MarkSaved();
  savedBase_ = {document_.framesPerSecond, document_.seconds, document_.frameCount};
  UpdateTitle();
}

void AnimDialog::UpdateTitle() {
  if (openState_ != kStateOpen) {
    // A closed document keeps the title it had, without the mark.
    if (windowTitle().endsWith(u'*')) setWindowTitle(windowTitle().chopped(1));
    return;
  }
  setWindowTitle(QString::fromStdString("Keyvane - " + document_.openedTitle + (Unsaved() ? "*" : "")));
}

bool AnimDialog::MaySetChangesAside() {
  if (!Unsaved()) return true;
  const Answer answer =
      prompts_.Ask({"Save changes to " + document_.openedTitle + "?", "Keyvane", QuestionButtons::SaveDiscardCancel});
  if (answer == Answer::Discard) return true;
  return answer == Answer::Save && SaveProject();
}

bool AnimDialog::SaveProject() {
  std::string path = projectPath_;
  if (path.empty()) {
    FileDialogRequest request = SaveFileRequest();
    request.filters.resize(1);  // a project: a series saves no changes
    path = prompts_.AskSaveFileName(request);
    if (path.empty()) return false;
    if (NameEnding(path) != "kvd") {
      ShowMessage("Nothing was saved. Name a project file .kvd", "Save", MessageIcon::Warning);
      return false;
    }
  }
  if (!SaveByName(document_, path, *this)) return false;
  projectPath_ = path;
  MarkSaved();
  return true;
}

void AnimDialog::OnSaveAs() {
  if (!FramesAreSet(document_, *this)) {
    return;
  }
  const std::string path = prompts_.AskSaveFileName(SaveFileRequest());
  // The series writer leaves the bar at its start; a series written whole
  // shows it full, so the user sees the work is done.
  if (!path.empty() && SaveByName(document_, path, *this)) {
    if (NameEnding(path) == "pov") {
      progress_->setValue(progress_->maximum());
    } else if (NameEnding(path) == "kvd" && openState_ == kStateOpen) {
      projectPath_ = path;
      MarkSaved();
    }
  }
}

void AnimDialog::OnAbout() {
  AnimAboutDialog about(this);
  about.exec();
}

void AnimDialog::CloseDocument() {
  variableList_->Clear();
  keyframeList_->clear();
  kind_ = ValueKind::Vector;
  stringText_.clear();
  floatText_.clear();
  x_ = y_ = z_ = 0;
  ClearVariables(document_);
  history_.Clear();
  ShowFields();
  SetOpenState(kStateClosed);
  UpdateCurve();
  UpdateEditItems();
  TellPlayerSeriesChanged();
}

void AnimDialog::ShowLoadedDocument() {
  variableList_->Clear();
  keyframeList_->clear();
  for (const AnimVariable& variable : document_.variables) {
    variableList_->AddItem(variable.name);
  }
  if (variableList_->Count() == 0) {
    document_.currentVariable.reset();
    ShowFields();
    ShowMotion();
    UpdateCurve();
    return;
  }
  variableList_->SetCurrentRow(0);
  SelectVariable(0);
}

void AnimDialog::AppendVariableName(const std::string& name) { variableList_->AddItem(name); }

void AnimDialog::SelectVariable(int row) {
  keyframeIndex_ = 0;
  keyframeList_->clear();
  document_.currentVariable = FindVariableIndex(document_, variableList_->ItemText(row));
  if (document_.currentVariable) {
    const AnimVariable& variable = VariableAt(document_, *document_.currentVariable);
    for (const std::string& frame : variable.keyFrames) {
      keyframeList_->addItem(QString::fromStdString(frame));
    }
    keyframeList_->setCurrentIndex(0);
    if (!variable.keyValues.empty()) {
      ShowValue(variable.keyValues.front());
    }
  }
  ShowFields();
  ShowMotion();
  UpdateCurve();
  UpdateEditItems();
}

void AnimDialog::SelectKeyframe(int row) {
  keyframeIndex_ = row;
  if (document_.currentVariable && row >= 0) {
    const AnimVariable& variable = VariableAt(document_, *document_.currentVariable);
    if (static_cast<std::size_t>(row) < variable.keyValues.size()) {
      ShowValue(variable.keyValues[static_cast<std::size_t>(row)]);
    }
  }
  ShowFields();
  UpdateEditItems();
}

void AnimDialog::ShowValue(const std::string& valueText) {
  const ValueView view = DescribeValue(valueText);
  kind_ = KindFromLabel(view.kindLabel).value_or(ValueKind::Float);
  floatText_ = view.floatText;
  stringText_ = view.stringText;
  x_ = view.x;
  y_ = view.y;
  z_ = view.z;
}

void AnimDialog::OnAdd() { AddKeyframeFilled(nullptr); }

void AnimDialog::OnCurveDoubleClick(quint64 frame) {
  const AnimVariable* variable = SelectedVariable();
  if (!variable) return;
  // The value the series writes at that frame, as the fields take it.
  const std::vector<std::string> values = SampleValues(*variable, frame);
  const std::size_t components = VectorComponentCount(variable->keyValues.front()) == 2 ? 2 : 3;
  const KeyframeInput filled =
      KeyframeInputOf(ClassifyValue(variable->keyValues.front()), std::to_string(frame),
                      values.empty() ? variable->keyValues.front() : values.back(), components);
  AddKeyframeFilled(&filled);
}

void AnimDialog::OnCurveDrag(quint64 frame, int line, quint64 toFrame, const QString& number) {
  AnimVariable* variable = SelectedVariable();
  if (!variable || line < 0) return;
  const std::optional<std::size_t> position = FindKeyframe(*variable, std::to_string(frame));
  if (!position) return;
  std::string value = variable->keyValues[*position];
  if (!number.isEmpty()) {
    const std::optional<std::string> changed =
        ReplaceCurveNumber(value, static_cast<std::size_t>(line), number.toStdString());
    if (changed) value = *changed;
  }
  AnimVariable edited = *variable;
  std::size_t at = *position;
  // A keyframe does not move onto another one nor off frame 1: it keeps its
  // frame then, and takes the value alone.
  const KeyEditResult moved =
      MoveKeyframe(edited, *position, toFrame != 0 ? std::to_string(toFrame) : edited.keyFrames[*position], value);
  if (moved.position) {
    at = *moved.position;
  } else {
    edited = *variable;
    ReplaceKeyframeValue(edited, *position, value);
  }
  if (edited.keyFrames == variable->keyFrames && edited.keyValues == variable->keyValues) return;
  const std::size_t changed = *document_.currentVariable;
  RecordChange(changed);
  VariableAt(document_, changed) = std::move(edited);
  ShowChanged(changed, static_cast<int>(at));
}

void AnimDialog::AddKeyframeFilled(const KeyframeInput* filled) {
  // A Vector variable of two components takes keyframes of two.
  std::size_t components = 3;
  if (document_.currentVariable && !VariableAt(document_, *document_.currentVariable).keyValues.empty()) {
    components = VectorComponentCount(VariableAt(document_, *document_.currentVariable).keyValues.front()) == 2 ? 2 : 3;
  }
  InsertKeyframeDialog dialog(kind_, prompts_, this, components);
  if (filled) {
    dialog.Fill(dialog.windowTitle(), *filled, false);
  }
  dialog.exec();
  if (dialog.Cancelled()) {
    return;
  }
  const std::optional<std::size_t> changed = document_.currentVariable;
  const AnimDocument before = document_;
  const AddResult result = AddKeyframe(document_, dialog.FrameText(), dialog.ValueText(), *this);
  switch (result.outcome) {
    case AddOutcome::Added:
      history_.Record(before, changed);
      // The new keyframe is selected and its value shown.
      keyframeList_->insertItem(static_cast<int>(result.position), QString::fromStdString(dialog.FrameText()));
      keyframeList_->setCurrentIndex(static_cast<int>(result.position));
      SelectKeyframe(static_cast<int>(result.position));
      UpdateCurve();
      TellPlayerSeriesChanged();
      break;
    case AddOutcome::AlreadyThere: {
      AnimVariable& variable = VariableAt(document_, *changed);
      const std::size_t position = *FindKeyframe(variable, dialog.FrameText());
      const Answer answer = prompts_.Ask(
          {ReplaceQuestion(dialog.FrameText(), variable.keyValues[position]), "Keyvane", QuestionButtons::YesNo});
      if (answer == Answer::Yes) {
        RecordChange(*changed);
        ReplaceKeyframeValue(VariableAt(document_, *changed), position, dialog.ValueText());
        ShowChanged(changed, static_cast<int>(position));
        break;
      }
      SelectKeyframe(keyframeList_->currentIndex());
      break;
    }
    case AddOutcome::NoVariable:
    case AddOutcome::NoPredecessor:
      ShowFields();
      break;
  }
}

AnimVariable* AnimDialog::SelectedVariable() {
  if (!document_.currentVariable) return nullptr;
  AnimVariable& variable = VariableAt(document_, *document_.currentVariable);
  return variable.keyValues.empty() ? nullptr : &variable;
}

void AnimDialog::RecordChange(std::size_t variable) { history_.Record(document_, variable); }

void AnimDialog::ShowChanged(std::optional<std::size_t> variable, int row) {
  TellPlayerSeriesChanged();
  if (!variable || *variable >= document_.variables.size()) variable = document_.currentVariable;
  if (!variable || *variable >= document_.variables.size()) {
    ShowLoadedDocument();
    UpdateEditItems();
    return;
  }
  const int variableRow = static_cast<int>(*variable);
  variableList_->SetCurrentRow(variableRow);
  SelectVariable(variableRow);
  const int count = keyframeList_->count();
  row = std::clamp(row, 0, std::max(0, count - 1));
  keyframeList_->setCurrentIndex(row);
  SelectKeyframe(row);
}

void AnimDialog::UpdateEditItems() {
  const AnimVariable* variable = SelectedVariable();
  Command(kCommandUndo)->setEnabled(history_.CanUndo());
  Command(kCommandRedo)->setEnabled(history_.CanRedo());
  const bool keyframe = variable && keyframeIndex_ >= 0 &&
                        static_cast<std::size_t>(keyframeIndex_) < variable->keyValues.size() &&
                        static_cast<std::size_t>(keyframeIndex_) < variable->keyFrames.size();
  Command(kCommandChangeKeyframe)->setEnabled(keyframe);
  Command(kCommandDeleteKeyframe)->setEnabled(keyframe && keyframeIndex_ > 0);
  UpdateTitle();
}

void AnimDialog::OnChangeKeyframe() {
  AnimVariable* variable = SelectedVariable();
  if (!variable || keyframeIndex_ < 0 || static_cast<std::size_t>(keyframeIndex_) >= variable->keyValues.size() ||
      static_cast<std::size_t>(keyframeIndex_) >= variable->keyFrames.size()) {
    return;
  }
  const std::size_t position = static_cast<std::size_t>(keyframeIndex_);
  const std::size_t components = VectorComponentCount(variable->keyValues.front()) == 2 ? 2 : 3;
  const ValueKind kind = ClassifyValue(variable->keyValues.front());
  InsertKeyframeDialog dialog(kind, prompts_, this, components);
  dialog.Fill(QStringLiteral("Change Keyframe"),
              KeyframeInputOf(kind, variable->keyFrames[position], variable->keyValues[position], components),
              position == 0);
  dialog.exec();
  if (dialog.Cancelled()) {
    return;
  }
  const std::size_t changed = *document_.currentVariable;
  AnimVariable moved = *variable;
  const KeyEditResult result = MoveKeyframe(moved, position, dialog.FrameText(), dialog.ValueText());
  if (!result.position) {
    std::string why = KeyEditRefusalText(result.refusal, variable->keyFrames[position], dialog.FrameText(), false);
    why.front() = 'F';
    ShowMessage(why + ".", "Keyframe Error", MessageIcon::Warning);
    return;
  }
  RecordChange(changed);
  VariableAt(document_, changed) = std::move(moved);
  ShowChanged(changed, static_cast<int>(*result.position));
}

void AnimDialog::OnDeleteKeyframe() {
  AnimVariable* variable = SelectedVariable();
  if (!variable || keyframeIndex_ <= 0) {
    return;
  }
  const std::size_t changed = *document_.currentVariable;
  AnimVariable kept = *variable;
  if (DeleteKeyframe(kept, static_cast<std::size_t>(keyframeIndex_))) {
    return;
  }
  RecordChange(changed);
  VariableAt(document_, changed) = std::move(kept);
  ShowChanged(changed, keyframeIndex_ - 1);
}

void AnimDialog::OnUndo() {
  if (!history_.CanUndo()) return;
  const int row = keyframeIndex_;
  ShowChanged(history_.Undo(document_), row);
}

void AnimDialog::OnRedo() {
  if (!history_.CanRedo()) return;
  const int row = keyframeIndex_;
  ShowChanged(history_.Redo(document_), row);
}

// Leaving the frames-per-second or the seconds field sets the frame count.
void AnimDialog::OnAnimationBaseLeft() {
  const std::uint32_t frameCount = document_.frameCount;
  const double framesPerSecond = document_.framesPerSecond;
  if (!ReadFields()) {
    return;  // the refused text stays for the user to mend
  }
  if (document_.seconds != 0) {
    const std::optional<std::uint32_t> total = TotalFrames(document_.framesPerSecond, document_.seconds);
    if (!total) {
      RefuseField(secondsField_, "Total Frames cannot be more than 4294967295.");
      return;
    }
    document_.frameCount = *total;
  }
  ShowFields();
  if (document_.frameCount != frameCount) UpdateCurve();
  UpdateTitle();
  UpdatePreviewItem();
  if (document_.frameCount != frameCount || document_.framesPerSecond != framesPerSecond) TellPlayerSeriesChanged();
}

// Only a focus that moves to another control of the window leaves a field: a
// window that loses its activation (a message box, a file dialog) or a menu
// that opens has not taken the focus away.
bool AnimDialog::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == keyframeList_ || watched == keyframeList_->lineEdit()) &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    event->accept();
    if (event->type() == QEvent::KeyPress) {
      Command(kCommandDeleteKeyframe)->trigger();
    }
    return true;
  }
  // Ctrl+Z and the Redo keys in the keyframe list are the Edit menu's, not
  // its edit's: an override left unaccepted lets the menu's shortcut act.
  if ((watched == keyframeList_ || watched == keyframeList_->lineEdit()) && event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier)) {
      event->ignore();
      return true;
    }
  }
  if ((watched == framesPerSecondField_ || watched == secondsField_) && event->type() == QEvent::FocusOut &&
      !readingAnimationBase_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) {
      readingAnimationBase_ = true;
      OnAnimationBaseLeft();
      readingAnimationBase_ = false;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Enter never ends the window: it presses the push button that has the focus
// and is dropped everywhere else. Escape still cancels.
void AnimDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      button->click();
    }
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void AnimDialog::accept() {
  if (ReadFields()) {
    QDialog::accept();
  }
}

void AnimDialog::done(int result) {
  if (MaySetChangesAside()) {
    // Closing the player stops its renders and removes its folder.
    if (player_) {
      player_->close();
      delete player_;
    }
    QDialog::done(result);
  }
}

void AnimDialog::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
  BoxIcon boxIcon = BoxIcon::None;
  if (icon == MessageIcon::Warning) boxIcon = BoxIcon::Exclamation;
  if (icon == MessageIcon::Information) boxIcon = BoxIcon::Information;
  prompts_.ShowMessageBox({text, caption, boxIcon, BoxButtons::Ok});
}

// The series writer names the range by the positions of its first and last
// frame (0 and frameCount - 1) and steps once per frame written; the bar
// spans the whole frame count, so that it is full when the last frame is.
void AnimDialog::SetProgressRange(std::uint32_t low, std::uint32_t high) {
  progress_->setRange(ClampToInt(low), ClampToInt(std::uint64_t{high} + 1));
}

void AnimDialog::SetProgressPosition(std::uint32_t position) { progress_->setValue(ClampToInt(position)); }

void AnimDialog::SetProgressStep(std::uint32_t step) { progressStep_ = step; }

void AnimDialog::StepProgress() {
  const long long next = static_cast<long long>(progress_->value()) + progressStep_;
  progress_->setValue(static_cast<int>(std::min<long long>(next, progress_->maximum())));
}

}  // namespace keyvane::ui
