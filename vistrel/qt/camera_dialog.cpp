#include "camera_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

#include "camera_about_dialog.h"
#include "commands.h"
#include "suite/app/program_command.h"
#include "suite/qt/dialog_units.h"
#include "object_settings_dialog.h"
#include "suite/qt/povray_process.h"
#include "suite/qt/preview_player.h"
#include "preview_box.h"
#include "preview_renderer.h"
#include "program_icon.h"
#include "prompts.h"
#include "series_renderer.h"
#include <vistrel/scene.h>
#include <vistrel/view.h>

namespace vistrel::ui {
namespace {

constexpr int kTemplatePointSize = 10;  // "System" 10
constexpr int kVectorLimit = 50;
constexpr int kNoLimit = 0;
// FPS's two digits times Time's eight: a frame count never has more than ten.
constexpr int kFrameCountLimit = 10;
constexpr int kTrackbarTicks = 5;
// A trackbar pages by a fifth of its range.
constexpr int kTrackbarPage = (CameraDialog::kTrackbarHigh - CameraDialog::kTrackbarLow) / 5;

MessageBoxRequest BoxFor(const std::string& text, const std::string& title, MessageKind kind) {
  switch (kind) {
    case MessageKind::OkWarning:
      return {text, title, BoxIcon::Warning, BoxButtons::Ok};
    case MessageKind::YesNoQuestion:
      return {text, title, BoxIcon::Question, BoxButtons::YesNo};
    case MessageKind::OkInformation:
      return {text, title, BoxIcon::Information, BoxButtons::Ok};
    case MessageKind::Ok:
      break;
  }
  return {text, title, BoxIcon::None, BoxButtons::Ok};
}

FileDialogRequest OpenSceneRequest(const std::string& folder) {
  FileDialogRequest request;
  request.folder = folder;
  request.title = "Open POV File";
  request.filters = {{"POVRAY Scene Files", "*.pov"}, {"All Files", "*.*"}};
  request.selectedFilter = 0;
  // Lower case: scene files are named *.pov, and the file system tells case.
  request.defaultSuffix = "pov";
  request.mustExist = true;
  return request;
}

// Leaving a field is the user's move to another control. A menu opening, a
// message box or another window taking the activation is not: the field is
// still being edited when the user comes back.
bool LeavesField(Qt::FocusReason reason) {
  return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::MenuBarFocusReason;
}

// A read-only field shows the beginning of its text: the start vectors' first
// components are what tells them apart.
void SetFieldText(QLineEdit* field, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (field->text() == shown) return;  // keeps the cursor where the user has it
  const QSignalBlocker quiet(field);
  field->setText(shown);
  if (field->isReadOnly()) field->setCursorPosition(0);
}

// A field narrower than the texts it takes shows the whole text as its tooltip.
void ShowTextAsToolTip(QLineEdit* field) { field->setToolTip(field->text()); }

// The angle fields' tooltip for a scene with no angle to move.
constexpr const char* kNoAngleToolTip =
    "This scene has no angle to move: it holds no cam_angle marker and no rotate after its look_at.";
// The look_at fields' tooltip for a camera without a look_at.
constexpr const char* kNoLookAtToolTip =
    "This camera has no look_at: it looks along its direction, which its location takes along.";

// The absolute folder and prefix of a series written to `folder` (the
// current folder when empty), such that SeriesFileName of it and a frame is
// that frame's absolute path: frame 0's folder made absolute, followed by
// the part of the prefix within that folder.
std::string SeriesPrefixPath(const std::string& folder, const std::string& prefix) {
  const QDir base(QString::fromStdString(folder.empty() ? std::string(".") : folder));
  const QFileInfo first(base.filePath(QString::fromStdString(SeriesFileName(prefix, 0))));
  QString path = first.absolutePath();
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  const QString frameName = first.fileName();
  return (path + frameName.left(frameName.size() - QStringLiteral("000000.pov").size())).toStdString();
}

// Up to `digits` digits, then an optional point and up to 3 decimals, as
// the console's --fps and --seconds take them ("29.97", "23.976", "2.5").
void AllowDecimalsOnly(QLineEdit* field, int digits) {
  field->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}(\\.[0-9]{0,3})?").arg(digits)), field));
}

}  // namespace

CameraDialog::CameraDialog(Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      prompts_(prompts) {
  setWindowTitle(QStringLiteral("Vistrel"));

  auto* client = new QWidget(this);
  client->setFont(suite::qt::TemplateFont(kTemplatePointSize));
  const suite::qt::DialogUnits units(client->font());
  client->setFixedSize(units.Size(297, 222));
  client_ = client;
  templateSize_ = units.Size(297, 222);
  viaSize_ = units.Size(297, 222 + kViaHeight);
  BuildControls(client, units);
  BuildViaControls(client, units);

  auto* menuBar = new QMenuBar(this);
  QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
  QMenu* render = menuBar->addMenu(QStringLiteral("&Render"));
  QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
  BuildMenu(file, render, help);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addWidget(client);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed frame

  ConnectHandlers();
  StartWindow();
}

// Template 102 in template order, which is also the tab order.
void CameraDialog::BuildControls(QWidget* client, const suite::qt::DialogUnits& units) {
  // Alt+R is the Render menu's: the button takes Alt+S, so each Alt+letter
  // of the window is one control's.
  renderSceneButton_ = AddButton(client, units, kRenderScene, QStringLiteral("Render &Scene"), {216, 84, 74, 14});
  renderSceneButton_->setEnabled(false);
  AddLabel(client, units, QStringLiteral("Cam Pos:"), {14, 18, 32, 10});
  AddLabel(client, units, QStringLiteral("Cam Pos:"), {121, 18, 32, 10});
  AddLabel(client, units, QStringLiteral("Look At:"), {14, 33, 27, 10});
  AddLabel(client, units, QStringLiteral("Look At:"), {121, 33, 27, 10});
  AddLabel(client, units, QStringLiteral("Frm:"), {13, 151, 22, 10});
  AddGroupBox(client, units, QStringLiteral("Start / Current  Position"), {7, 7, 101, 40});
  AddGroupBox(client, units, QStringLiteral("Stop Position"), {115, 7, 94, 40});
  // A read-only field is never typed into, so it takes its text whole (no
  // length limit); filled, it shows the text's beginning, the whole as tooltip.
  MakeReadOnly(
      AddExchangedEdit(client, units, kStartLocation, {50, 17, 43, 12}, kNoLimit, &CameraFields::startLocation));
  MakeReadOnly(AddExchangedEdit(client, units, kStartLookAt, {50, 31, 43, 12}, kNoLimit, &CameraFields::startLookAt));
  stopLocationField_ =
      AddExchangedEdit(client, units, kStopLocation, {157, 17, 43, 12}, kVectorLimit, &CameraFields::stopLocation);
  stopLookAtField_ =
      AddExchangedEdit(client, units, kStopLookAt, {157, 31, 43, 12}, kVectorLimit, &CameraFields::stopLookAt);
  MakeReadOnly(
      AddExchangedEdit(client, units, kFrameCount, {37, 149, 31, 12}, kFrameCountLimit, &CameraFields::frameCount));
  AddLabel(client, units, QStringLiteral("File Series:"), {13, 181, 37, 10});
  AddExchangedEdit(client, units, kSeriesPrefix, {53, 179, 26, 12}, kNoLimit, &CameraFields::seriesPrefix);
  AddGroupBox(client, units, QStringLiteral("Animation Controls"), {7, 111, 283, 57});
  AddGroupBox(client, units, QStringLiteral("File Selections"), {7, 170, 283, 45});
  QPushButton* defaultButton = AddButton(client, units, kDefault, QStringLiteral("DEFAULT"), {7, 206, 7, 9});
  defaultButton->setDefault(true);
  defaultButton->hide();
  AddLabel(client, units, QStringLiteral("FPS:"), {14, 124, 17, 8});
  fpsField_ = AddExchangedEdit(client, units, kFps, {37, 123, 31, 12}, 2 + 4, &CameraFields::fps);
  AllowDecimalsOnly(fpsField_, 2);
  AddLabel(client, units, QStringLiteral("Time:"), {14, 137, 18, 8});
  timeField_ = AddExchangedEdit(client, units, kTime, {37, 136, 31, 12}, 8 + 4, &CameraFields::time);
  AllowDecimalsOnly(timeField_, 8);
  writeSeriesButton_ =
      AddButton(client, units, kCommandWriteSeries, QStringLiteral("&Write Series"), {232, 178, 52, 14});
  loopBox_ = AddExchangedCheckBox(client, units, kLoop, "Loop", {229, 123, 32, 8}, &CameraFields::loop);
  rotateBox_ = AddExchangedCheckBox(client, units, kRotate, "Rotate", {229, 133, 37, 8}, &CameraFields::rotate);
  // Not in the template: below Rotate, inside Animation Controls.
  easeBox_ = AddExchangedCheckBox(client, units, kEase, "Ease", {229, 143, 32, 8}, &CameraFields::ease);
  AddLabel(client, units, QStringLiteral("Angle Start:"), {14, 64, 41, 10});
  AddExchangedEdit(client, units, kAngleStart, {64, 63, 37, 12}, kVectorLimit, &CameraFields::angleStart);
  AddLabel(client, units, QStringLiteral("Angle Stop:"), {14, 77, 41, 10});
  angleStopField_ =
      AddExchangedEdit(client, units, kAngleStop, {64, 76, 37, 12}, kVectorLimit, &CameraFields::angleStop);
  AddLabel(client, units, QStringLiteral("Focal Point:"), {14, 90, 41, 10});
  // Grayed but for a camera with a focal_point: its stop, which every frame
  // moves the focal point towards with the camera.
  focalPointField_ =
      AddExchangedEdit(client, units, kFocalPoint, {64, 89, 37, 12}, kNoLimit, &CameraFields::focalPoint);
  focalPointField_->setEnabled(false);
  AddGroupBox(client, units, QStringLiteral("Camera Angle"), {7, 54, 203, 50});
  AddGroupBox(client, units, QStringLiteral("Preview"), {216, 7, 74, 75});
  previewBox_ = new PreviewBox(client);
  previewBox_->setObjectName(QStringLiteral("preview"));
  units.Place(previewBox_, 220, 17, 66, 61);

  progress_ = new QProgressBar(client);
  suite::qt::NameControl(progress_, kProgress);
  progress_->setTextVisible(false);
  units.Place(progress_, 13, 197, 271, 12);

  AddLabel(client, units, QStringLiteral("Acceleration:"), {85, 123, 43, 8});
  trackbar_ = new QSlider(Qt::Horizontal, client);
  suite::qt::NameControl(trackbar_, kTrackbar);
  trackbar_->setTickPosition(QSlider::TicksAbove);
  trackbar_->setPageStep(kTrackbarPage);
  units.Place(trackbar_, 82, 135, 68, 18);
  accelerationField_ =
      AddExchangedEdit(client, units, kAcceleration, {130, 122, 18, 10}, 5, &CameraFields::acceleration);
  AddLabel(client, units, QStringLiteral("Velocity:"), {166, 123, 29, 8});
  velocityField_ = AddExchangedEdit(client, units, kVelocity, {198, 122, 21, 10}, 12, &CameraFields::velocity);
  multiCameraBox_ =
      AddExchangedCheckBox(client, units, kMultiCamera, "Multi Camera", {107, 63, 59, 12}, &CameraFields::multiCamera);
  objectsButton_ = AddButton(client, units, kObjects, QStringLiteral("Objects"), {117, 85, 60, 12});
}

// Multi Camera's via points, below the template's controls (which keep their
// places): the list, Add Stop (the typed stop becomes the next via point),
// Remove (the selected one) and Straight (straight legs between them).
// Shown only while Multi Camera is ticked; the window grows to hold them.
void CameraDialog::BuildViaControls(QWidget* client, const suite::qt::DialogUnits& units) {
  viaGroup_ = AddGroupBox(client, units, QStringLiteral("Via Points"), {7, 220, 283, kViaHeight - 4});
  viaList_ = new QListWidget(client);
  suite::qt::NameControl(viaList_, kViaList);
  units.Place(viaList_, 13, 230, 180, 34);
  addViaButton_ = AddButton(client, units, kAddVia, QStringLiteral("Add Stop"), {200, 230, 42, 14});
  removeViaButton_ = AddButton(client, units, kRemoveVia, QStringLiteral("Remove"), {246, 230, 38, 14});
  straightBox_ =
      AddExchangedCheckBox(client, units, kStraightPath, "Straight", {200, 250, 50, 8}, &CameraFields::straightPath);
  connect(addViaButton_, &QPushButton::clicked, this, &CameraDialog::OnAddVia);
  connect(removeViaButton_, &QPushButton::clicked, this, &CameraDialog::OnRemoveVia);
  for (QWidget* control :
       std::initializer_list<QWidget*>{viaGroup_, viaList_, addViaButton_, removeViaButton_, straightBox_}) {
    control->hide();
  }
}

// The typed stop becomes the next via point; the stop fields empty for the
// one after it.
void CameraDialog::OnAddVia() {
  RefreshStateFromControls();
  for (StopField field : {StopField::Location, StopField::LookAt, StopField::Angle}) {
    AcceptStopField(state_, *this, field);
  }
  if (state_.acceptedStopLocation.empty() || state_.acceptedStopLookAt.empty() || state_.fields.stopLocation.empty() ||
      state_.fields.stopLookAt.empty()) {
    ShowMessage("Type a stop Cam Pos and Look At to add them as a via point.", "Via Point", MessageKind::OkWarning);
    return;
  }
  state_.via.push_back({state_.acceptedStopLocation, state_.acceptedStopLookAt, state_.fields.angleStop});
  for (std::string* text : {&state_.fields.stopLocation, &state_.fields.stopLookAt, &state_.fields.angleStop}) {
    text->clear();
  }
  RefreshControls();
  stopLocationField_->setFocus();
}

void CameraDialog::OnRemoveVia() {
  const int row = viaList_->currentRow();
  if (row < 0 || row >= static_cast<int>(state_.via.size())) return;
  state_.via.erase(state_.via.begin() + row);
  RefreshControls();
}

// The list shows each via point as "LOCATION  LOOK_AT", and its angle when
// it has one.
void CameraDialog::RefreshViaControls() {
  const bool shown = state_.fields.multiCamera;
  for (QWidget* control :
       std::initializer_list<QWidget*>{viaGroup_, viaList_, addViaButton_, removeViaButton_, straightBox_}) {
    control->setVisible(shown);
  }
  client_->setFixedSize(shown ? viaSize_ : templateSize_);
  const int selected = viaList_->currentRow();
  viaList_->clear();
  for (const ViaPoint& via : state_.via) {
    viaList_->addItem(QString::fromStdString(via.location + "  " + via.lookAt +
                                             (via.angle.empty() ? std::string() : "  " + via.angle)));
  }
  if (selected >= 0 && selected < viaList_->count()) viaList_->setCurrentRow(selected);
}

QLineEdit* CameraDialog::AddExchangedEdit(QWidget* client, const suite::qt::DialogUnits& units, int number,
                                          TemplateRect at, int maxLength, std::string CameraFields::*text) {
  QLineEdit* field = AddEdit(client, units, number, at, maxLength);
  textExchange_.push_back({field, text});
  return field;
}

QCheckBox* CameraDialog::AddExchangedCheckBox(QWidget* client, const suite::qt::DialogUnits& units, int number,
                                              const char* text, TemplateRect at, bool CameraFields::*flag) {
  QCheckBox* box = AddCheckBox(client, units, number, QString::fromLatin1(text), at);
  flagExchange_.push_back({box, flag});
  return box;
}

// Menu 130. The prompts are the string table's; with no status line they
// are never shown.
void CameraDialog::BuildMenu(QMenu* file, QMenu* render, QMenu* help) {
  connect(AddCommand(file, "&Open", kCommandOpen, "Open A File", QKeySequence(QStringLiteral("Ctrl+O"))),
          &QAction::triggered, this, &CameraDialog::OnOpen);
  // Ctrl+S is shown beside the item, but pressed in the window it is the
  // button's: the stop field being edited is checked and accepted first, as
  // Alt+W does, so a stop just typed is the one the series runs to.
  QAction* writeSeries = AddCommand(file, "&Write Series", kCommandWriteSeries, "Write out the file series",
                                    QKeySequence(QStringLiteral("Ctrl+S")));
  writeSeries->setShortcutContext(Qt::WidgetShortcut);  // only while the menu is open
  connect(writeSeries, &QAction::triggered, this, &CameraDialog::OnWriteSeries);
  // Grayed with the button and the item while a series renders.
  connect(new QShortcut(writeSeries->shortcut(), this), &QShortcut::activated, this, [this] {
    if (writeSeriesButton_->isEnabled()) OnWriteSeriesClicked();
  });
  file->addSeparator();
  connect(AddCommand(file, "E&xit", kCommandExit, "Quit the Program", QKeySequence(QStringLiteral("Ctrl+Q"))),
          &QAction::triggered, this, &CameraDialog::OnExit);

  connect(AddCommand(render, "&Current", kCommandRenderCurrent, ""), &QAction::triggered, this,
          &CameraDialog::OnRenderCurrent);
  connect(AddCommand(render, "&Free", kCommandRenderFree, ""), &QAction::triggered, this, &CameraDialog::OnRenderFree);
  connect(AddCommand(render, "&Series", kCommandRenderSeries, "Render the series of Images"), &QAction::triggered, this,
          &CameraDialog::OnRenderSeries);
  connect(AddCommand(render, "S&top", kCommandRenderStop, "Render the stop position"), &QAction::triggered, this,
          &CameraDialog::OnRenderStop);
  render->addSeparator();
  QAction* preview = AddCommand(render, "&Preview Animation", kCommandPreviewAnimation,
                                "Render the move small and play it", QKeySequence(QStringLiteral("Ctrl+P")));
  connect(preview, &QAction::triggered, this, &CameraDialog::OnPreviewAnimation);
  // The menu bar's item is grayed without a scene, and a grayed menu's
  // shortcuts do not fire: Ctrl+P is the window's, as Ctrl+S is.
  preview->setShortcutContext(Qt::WidgetShortcut);
  connect(new QShortcut(preview->shortcut(), this), &QShortcut::activated, this, &CameraDialog::OnPreviewAnimation);
  for (QAction* item : render->actions()) item->setEnabled(false);
  render->menuAction()->setEnabled(false);
  renderMenu_ = render;

  connect(AddCommand(help, "&About", kCommandAbout, ""), &QAction::triggered, this, &CameraDialog::OnAbout);
}

QAction* CameraDialog::AddCommand(QMenu* menu, const char* text, int number, const char* prompt,
                                  QKeySequence shortcut) {
  QAction* action = menu->addAction(QString::fromLatin1(text));
  action->setStatusTip(QString::fromLatin1(prompt));
  action->setShortcut(shortcut);  // shown beside the text in the menu
  commands_[number] = action;
  return action;
}

QAction* CameraDialog::Command(int number) const {
  const auto found = commands_.find(number);
  return found == commands_.end() ? nullptr : found->second;
}

// The handler table: every listed field refreshes the state as it changes;
// FPS and Time also set the frame count; Acceleration and the trackbar
// follow each other; the stop fields are checked when they are left.
void CameraDialog::ConnectHandlers() {
  for (const int number : {kStartLocation, kStartLookAt, kStopLocation, kStopLookAt, kFrameCount, kSeriesPrefix,
                           kAngleStart, kAngleStop, kVelocity}) {
    connect(findChild<QLineEdit*>(suite::qt::ControlName(number)), &QLineEdit::textChanged, this,
            &CameraDialog::RefreshStateFromControls);
  }
  connect(fpsField_, &QLineEdit::textChanged, this, &CameraDialog::OnFrameRateChanged);
  connect(timeField_, &QLineEdit::textChanged, this, &CameraDialog::OnFrameRateChanged);
  connect(accelerationField_, &QLineEdit::textChanged, this, &CameraDialog::OnAccelerationChanged);
  connect(trackbar_, &QSlider::valueChanged, this, &CameraDialog::OnTrackbarMoved);
  connect(velocityField_, &QLineEdit::textChanged, this, &CameraDialog::OnFrameRateChanged);
  for (QCheckBox* box : {loopBox_, rotateBox_, multiCameraBox_, easeBox_, straightBox_}) {
    connect(box, &QCheckBox::clicked, this, &CameraDialog::OnCheckBoxClicked);
  }
  for (QLineEdit* field : {stopLocationField_, stopLookAtField_, angleStopField_}) field->installEventFilter(this);

  connect(writeSeriesButton_, &QPushButton::clicked, this, &CameraDialog::OnWriteSeriesClicked);
  connect(objectsButton_, &QPushButton::clicked, this, &CameraDialog::OnObjects);

  // The prefix field is 26 units wide: while the user types, it scrolls to
  // the end (the cursor), and its tooltip holds the whole prefix.
  QLineEdit* prefix = findChild<QLineEdit*>(suite::qt::ControlName(kSeriesPrefix));
  connect(prefix, &QLineEdit::textChanged, prefix, [prefix] { ShowTextAsToolTip(prefix); });
  connect(renderSceneButton_, &QPushButton::clicked, this, &CameraDialog::OnRenderCurrent);

  previewRenderer_ = new PreviewRenderer(this);
  previewRenderer_->setObjectName(QStringLiteral("previewRenderer"));
  connect(previewRenderer_, &PreviewRenderer::Rendered, this, &CameraDialog::OnPreviewRendered);
  connect(previewRenderer_, &PreviewRenderer::Failed, this, &CameraDialog::OnPreviewFailed);
  seriesRenderer_ = new SeriesRenderer(this);
  seriesRenderer_->setObjectName(QStringLiteral("seriesRenderer"));
  connect(seriesRenderer_, &SeriesRenderer::FrameDone, this, &CameraDialog::OnSeriesFrameDone);
  connect(seriesRenderer_, &SeriesRenderer::Finished, this, &CameraDialog::OnSeriesFinished);
  connect(seriesRenderer_, &SeriesRenderer::Failed, this, &CameraDialog::OnSeriesFailed);
}

// Window start: every field empty and every box unchecked but Acceleration,
// which shows the trackbar's "0"; no scene.
void CameraDialog::StartWindow() {
  state_.scene.loaded = "NO";
  state_.fields.stopLocation.clear();
  state_.fields.stopLookAt.clear();
  state_.frameCounter = 0;
  SetProgressPosition(0);

  {
    const QSignalBlocker quiet(trackbar_);
    trackbar_->setRange(kTrackbarLow, kTrackbarHigh);
    trackbar_->setTickInterval(kTrackbarTicks);
    trackbar_->setValue(0);
  }
  state_.fields.acceleration = "0";
  RefreshControls();
  LookForRenderer();

  // No system menu can be reached from here; Help, About stands for its
  // "About Vistrel..." item.
  setWindowIcon(ProgramIcon());
  // The start fields are read-only: typing begins in the first stop field.
  stopLocationField_->setFocus();
}

void CameraDialog::ResetFields() {
  ResetState(state_);
  SetProgressPosition(0);
  MoveTrackbar(0);
  RefreshControls();
}

void CameraDialog::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void CameraDialog::Repaint() { update(); }

bool CameraDialog::ShowMessage(const std::string& text, const std::string& title, MessageKind kind) {
  ++messagesShown_;
  return prompts_.ShowMessageBox(BoxFor(text, title, kind));
}

void CameraDialog::RefreshControls() {
  for (const TextExchange& exchange : textExchange_) SetFieldText(exchange.field, state_.fields.*exchange.text);
  for (const int number : {kStartLocation, kStartLookAt, kSeriesPrefix}) {
    ShowTextAsToolTip(findChild<QLineEdit*>(suite::qt::ControlName(number)));
  }
  // A scene without an angle is no error: its angle fields say why they
  // stay empty.
  const bool noAngle = state_.scene.loaded == "YES" && !FindAngleSpan(state_.scene.lowerText);
  for (const int number : {kAngleStart, kAngleStop}) {
    findChild<QLineEdit*>(suite::qt::ControlName(number))
        ->setToolTip(noAngle ? QString::fromLatin1(kNoAngleToolTip) : QString());
  }
  if (state_.scene.loaded == "YES" && LooksAlongDirection(state_.scene)) {
    for (const int number : {kStartLookAt, kStopLookAt}) {
      findChild<QLineEdit*>(suite::qt::ControlName(number))->setToolTip(QString::fromLatin1(kNoLookAtToolTip));
    }
  } else {
    stopLookAtField_->setToolTip(QString());
  }
  for (const FlagExchange& exchange : flagExchange_) {
    const QSignalBlocker quiet(exchange.box);
    exchange.box->setChecked(state_.fields.*exchange.flag);
  }
  focalPointField_->setEnabled(!state_.scene.startFocalPoint.empty());
  if (viaList_) RefreshViaControls();
  // Ease replaces the acceleration.
  accelerationField_->setEnabled(!state_.fields.ease);
  trackbar_->setEnabled(!state_.fields.ease);
  UpdateRenderCommands();
}

void CameraDialog::LookForRenderer() {
  rendererFound_ = !suite::qt::FindRenderer().isEmpty();
  UpdateRenderCommands();
}

void CameraDialog::UpdateRenderCommands() {
  const bool found = rendererFound_;
  if (!found) {
    previewBox_->SetText(QString::fromLatin1(suite::qt::kPovRayNotFound));
  } else if (previewBox_->Picture().isNull()) {
    previewBox_->SetText(QString());
  }
  const bool viewable = found && state_.scene.loaded == "YES";
  renderSceneButton_->setEnabled(viewable);
  renderMenu_->menuAction()->setEnabled(viewable);
  Command(kCommandRenderCurrent)->setEnabled(viewable);
  Command(kCommandRenderStop)->setEnabled(viewable);
  Command(kCommandRenderFree)->setEnabled(viewable);
  Command(kCommandPreviewAnimation)->setEnabled(viewable && IntegerTextValue(state_.fields.frameCount) >= 1);
  NoticeMoveChange();
  // While a series renders, choosing Series again cancels it; Open and Write
  // Series would change the very files it renders, so they wait.
  const bool seriesRuns = seriesRenderer_ && seriesRenderer_->Running();
  Command(kCommandRenderSeries)->setEnabled(seriesRuns || (found && seriesFrames_ > 0));
  Command(kCommandOpen)->setEnabled(!seriesRuns);
  Command(kCommandWriteSeries)->setEnabled(!seriesRuns);
  writeSeriesButton_->setEnabled(!seriesRuns);
}

void CameraDialog::RefreshStateFromControls() {
  for (const TextExchange& exchange : textExchange_)
    state_.fields.*exchange.text = exchange.field->text().toStdString();
  for (const FlagExchange& exchange : flagExchange_) state_.fields.*exchange.flag = exchange.box->isChecked();
  NoticeMoveChange();
}

// An empty range (a series of one frame or none) would turn the bar into a
// busy indicator; it is shown as a range of one step instead.
void CameraDialog::SetProgressRange(int low, int high) { progress_->setRange(low, std::max(high, low + 1)); }

void CameraDialog::SetProgressStep(int step) { progressStep_ = step; }

void CameraDialog::SetProgressPosition(int position) {
  progress_->setValue(std::clamp(position, progress_->minimum(), progress_->maximum()));
}

void CameraDialog::StepProgress() {
  const long long next = static_cast<long long>(progress_->value()) + progressStep_;
  progress_->setValue(static_cast<int>(std::clamp<long long>(next, progress_->minimum(), progress_->maximum())));
}

void CameraDialog::OnOpen() {
  if (seriesRenderer_->Running()) return;  // the series being rendered stays as it is
  const std::string path = prompts_.AskOpenFileName(OpenSceneRequest(sceneFolder_));
  if (path.empty()) return;
  sceneFolder_ = SceneFolder(path);
  // A view of the scene open so far is no view of this one.
  previewRenderer_->Cancel();
  previewBox_->SetText(QString());
  OpenScene(state_, *this, path);
  LookForRenderer();
}

void CameraDialog::OnWriteSeries() {
  if (seriesRenderer_->Running()) return;
  RefreshStateFromControls();
  // The run reloads its last frame and empties the fields: the frames it
  // writes are known from the fields as they stand before it.
  const std::string prefix = state_.fields.seriesPrefix;
  const std::int64_t count = IntegerTextValue(state_.fields.frameCount);
  const std::string rate = state_.fields.fps;
  if (WriteSeries(state_, *this, sceneFolder_)) {
    seriesPrefixPath_ = SeriesPrefixPath(sceneFolder_, prefix);
    seriesFrames_ = static_cast<int>(count);  // WriteSeries runs no more than 2^31-1 frames
    seriesRate_ = rate;
    // The acceleration typed stays for the next move, on the trackbar too.
    MoveTrackbar(ClampAcceleration(IntegerTextValue(state_.fields.acceleration)));
  }
  LookForRenderer();
}

// The button takes the focus before the run, so the stop field being edited
// is checked and accepted first. A mouse click has moved the focus already;
// a click by the button's mnemonic has not. A field refused on the way ends
// the click there, as the mouse click ends in that field's message box.
void CameraDialog::OnWriteSeriesClicked() {
  const std::size_t shownBefore = messagesShown_;
  writeSeriesButton_->setFocus(Qt::ShortcutFocusReason);
  if (messagesShown_ != shownBefore) return;
  OnWriteSeries();
}

void CameraDialog::OnRenderCurrent() {
  LookForRenderer();
  if (!renderSceneButton_->isEnabled()) return;
  RenderView(StartViewText(state_.scene));
}

void CameraDialog::OnRenderStop() {
  LookForRenderer();
  if (!renderSceneButton_->isEnabled()) return;
  RefreshStateFromControls();
  if (const std::optional<std::string> text = StopViewText(state_, *this)) RenderView(*text);
}

// A frame of the move, asked by its number (as its file is numbered, from
// 0), into the Preview box.
void CameraDialog::OnRenderFree() {
  LookForRenderer();
  if (!renderSceneButton_->isEnabled()) return;
  RefreshStateFromControls();
  const std::int64_t count = IntegerTextValue(state_.fields.frameCount);
  if (count < 1) {
    ShowMessage("Step Size needs to be larger than 0", "Step Size Error", MessageKind::OkWarning);
    return;
  }
  const int last = static_cast<int>(std::min<std::int64_t>(count - 1, std::numeric_limits<int>::max()));
  const std::optional<int> frame = prompts_.AskNumber("Render Free", "Frame of the move:", 0, last);
  if (!frame) return;
  if (const std::optional<std::string> text = FreeViewText(state_, *this, *frame)) RenderView(*text);
}

// The view at the box's own size; a request before the last is done replaces it.
void CameraDialog::RenderView(const std::string& sceneText) {
  ViewRequest request;
  request.sceneText = QString::fromStdString(sceneText);
  request.sceneName = QString::fromStdString(state_.scene.path);
  // The scene's path is as opened, or a frame's name in the folder of the
  // scene opened last; POV-Ray runs elsewhere, so its folder goes absolute.
  const QDir sceneFolder(QString::fromStdString(sceneFolder_.empty() ? std::string(".") : sceneFolder_));
  request.libraryFolder = QFileInfo(sceneFolder.filePath(QString::fromStdString(state_.scene.path))).absolutePath();
  request.size = previewBox_->size();
  previewRenderer_->Render(request);
}

// Series again while it runs is the Cancel: the images done stay.
void CameraDialog::OnRenderSeries() {
  if (seriesRenderer_->Running()) {
    seriesRenderer_->Cancel();
    EndSeriesRun();
    return;
  }
  LookForRenderer();
  if (!Command(kCommandRenderSeries)->isEnabled()) return;
  SetProgressRange(0, seriesFrames_);
  SetProgressPosition(0);
  seriesRenderer_->Start(QString::fromStdString(seriesPrefixPath_), seriesFrames_,
                         std::max(1, QThread::idealThreadCount()));
  UpdateRenderCommands();
}

void CameraDialog::OnSeriesFrameDone(int done, int /*total*/) { SetProgressPosition(done); }

void CameraDialog::OnSeriesFinished() {
  EndSeriesRun();
  const int count = seriesFrames_;
  const auto imageOf = [this](int frame) {
    return SeriesRenderer::ImageOf(QString::fromStdString(SeriesFileName(seriesPrefixPath_, frame))).toStdString();
  };
  const std::string first = imageOf(0);
  const std::string last = imageOf(count - 1);
  const std::string firstName = first.substr(0, first.size() - 4);
  // A command that works pasted into a shell: reeljoin by its path when PATH
  // does not find it, at the rate the move was typed with (its own default
  // would play another rate's frames too fast or too slow).
  using suite::app::ShellQuoted;
  ShowMessage("Rendered " + std::to_string(count) + (count == 1 ? " image, " : " images, ") + first +
                  (count == 1 ? "" : " to " + last) + ".\nJoin them into a movie with:\n" +
                  suite::app::ProgramCommand("reeljoin") + (seriesRate_.empty() ? "" : " --fps " + seriesRate_) +
                  " --frames " + std::to_string(count) + " " + ShellQuoted(firstName) + " " +
                  ShellQuoted(seriesPrefixPath_),
              "Render Series", MessageKind::OkInformation);
}

void CameraDialog::OnSeriesFailed(const QString& text) {
  EndSeriesRun();
  ShowMessage(text.toStdString(), suite::qt::kRenderErrorTitle, MessageKind::OkWarning);
}

void CameraDialog::EndSeriesRun() {
  SetProgressPosition(0);
  LookForRenderer();
}

void CameraDialog::OnPreviewRendered(const QImage& picture) { previewBox_->SetPicture(picture); }

void CameraDialog::OnPreviewFailed(const QString& text) {
  ShowMessage(text.toStdString(), suite::qt::kRenderErrorTitle, MessageKind::OkWarning);
}

namespace {

// The move as it would be written: every field but the prefix, the accepted
// stop texts, the via points and the scene.
std::string MoveKey(const CameraState& state) {
  CameraFields fields = state.fields;
  fields.seriesPrefix.clear();
  std::string key = state.scene.path + '\n' + state.scene.sceneText + '\n' + state.acceptedStopLocation + '\n' +
                    state.acceptedStopLookAt + '\n' + state.acceptedStopAngle + '\n';
  for (const std::string* text : {&fields.startLocation, &fields.startLookAt, &fields.stopLocation, &fields.stopLookAt,
                                  &fields.frameCount, &fields.fps, &fields.time, &fields.angleStart, &fields.angleStop,
                                  &fields.focalPoint, &fields.acceleration, &fields.velocity}) {
    key += *text + '\n';
  }
  for (const bool flag : {fields.loop, fields.rotate, fields.multiCamera, fields.ease, fields.straightPath}) {
    key += flag ? '1' : '0';
  }
  for (const ViaPoint& via : state.via) key += '\n' + via.location + ' ' + via.lookAt + ' ' + via.angle;
  return key;
}

}  // namespace

void CameraDialog::OnPreviewAnimation() {
  LookForRenderer();
  if (!Command(kCommandPreviewAnimation)->isEnabled()) return;
  if (const std::optional<StopField> field = StopFieldOf(QApplication::focusWidget())) {
    const std::size_t shownBefore = messagesShown_;
    CheckStopField(*field);
    if (messagesShown_ != shownBefore) return;
  }
  RefreshStateFromControls();
  LookForRenderer();
  if (!Command(kCommandPreviewAnimation)->isEnabled()) return;
  if (!player_) {
    player_ = new suite::qt::PreviewPlayer(
        QStringLiteral("Preview Animation"),
        [this](const QString& folder, QString* problem) { return WritePreviewSeries(folder, problem); }, this);
  }
  previewedMove_ = MoveKey(state_);
  player_->Start();
}

std::optional<suite::qt::PreviewSeries> CameraDialog::WritePreviewSeries(const QString& folder,
                                                                         QString* problem) const {
  CameraState copy = state_;
  const std::string prefix = QDir(folder).filePath(QStringLiteral("frame")).toStdString();
  copy.fields.seriesPrefix = prefix;
  const std::int64_t count = IntegerTextValue(copy.fields.frameCount);
  std::string message;
  HeadlessWindow quiet(copy, [&message](const std::string& text, const std::string&, MessageKind) {
    if (message.empty()) message = text;
    return false;
  });
  if (!WriteSeries(copy, quiet, sceneFolder_)) {
    *problem = QString::fromStdString(message).simplified();
    return std::nullopt;
  }
  suite::qt::PreviewSeries series;
  for (std::int64_t k = 0; k < count; ++k) {
    series.frames.push_back({QString::fromStdString(SeriesFileName(prefix, k))});
  }
  series.firstFrameNumber = 0;
  bool ok = false;
  const double rate = QString::fromStdString(state_.fields.fps).toDouble(&ok);
  series.framesPerSecond = ok && rate > 0 ? rate : 29.97;  // reeljoin's own rate without --fps
  const QDir sceneFolder(QString::fromStdString(sceneFolder_.empty() ? std::string(".") : sceneFolder_));
  series.libraryFolder = QFileInfo(sceneFolder.filePath(QString::fromStdString(state_.scene.path))).absolutePath();
  // The stop or the leg of the via path the frame's camera lies on, as the
  // move was typed (a copy of the state: the window's may change meanwhile).
  const auto move = std::make_shared<CameraState>(state_);
  series.describe = [move, count](int frameNumber, int /*line*/) {
    const CameraState& state = *move;
    std::string text;
    const std::size_t vias = state.fields.multiCamera ? state.via.size() : 0;
    CameraState scratch = state;
    HeadlessWindow quiet(scratch, [](const std::string&, const std::string&, MessageKind) { return false; });
    const std::optional<std::size_t> leg = vias > 0 ? FrameLeg(state, quiet, frameNumber) : std::nullopt;
    if (leg) {
      const auto end = [&](std::size_t pose) {
        if (pose == 0) return "the start " + state.fields.startLocation;
        if (pose > vias) return "the stop " + state.acceptedStopLocation;
        return "via point " + std::to_string(pose) + " " + state.via[pose - 1].location;
      };
      text = "the leg from " + end(*leg) + " to " + end(*leg + 1);
    } else {
      text = "the move from the start " + state.fields.startLocation + " to the stop " + state.acceptedStopLocation;
    }
    if (state.fields.loop) text += 2 * (frameNumber + 1) <= count ? ", on the way out" : ", on the way back";
    return QString::fromStdString(text + " (frames 0 to " + std::to_string(count - 1) + ")");
  };
  return series;
}

void CameraDialog::NoticeMoveChange() {
  if (player_ && player_->isVisible() && MoveKey(state_) != previewedMove_) player_->SeriesChanged();
}

// The program keeps no file open between commands, so ending is all there is.
void CameraDialog::OnExit() {
  if (ShowMessage("Are you sure you want to exit?", "Exit Vistrel", MessageKind::YesNoQuestion)) accept();
}

void CameraDialog::OnAbout() {
  CameraAboutDialog about(this);
  about.exec();
}

// Whatever is typed in the dialog goes with it.
void CameraDialog::OnObjects() {
  ObjectSettingsDialog objects(this);
  objects.exec();
}

// The frame count is FPS x Time in full; the core refuses a count it cannot
// run.
void CameraDialog::OnFrameRateChanged() {
  RefreshStateFromControls();
  state_.fields.frameCount = FrameCountText(state_.fields.fps, state_.fields.time);
  UpdateVelocityFrameCount();
  RefreshControls();
}

// With a Velocity, Frm is the path's length over it times FPS; empty while
// that cannot be known (no stop location yet).
void CameraDialog::UpdateVelocityFrameCount() {
  if (state_.fields.velocity.empty()) return;
  state_.fields.frameCount = VelocityFrameCount(state_).value_or(std::string());
}

void CameraDialog::OnAccelerationChanged() {
  RefreshStateFromControls();
  MoveTrackbar(ClampAcceleration(IntegerTextValue(state_.fields.acceleration)));
}

void CameraDialog::OnTrackbarMoved(int position) {
  state_.fields.acceleration = std::to_string(position);
  RefreshControls();
}

// A check box keeps the user's tick: the click is stored before the controls
// are rewritten from the state, so no later refresh (a trackbar move, a
// frame count) undoes it.
void CameraDialog::OnCheckBoxClicked() {
  RefreshStateFromControls();
  if (!state_.fields.multiCamera) state_.via.clear();  // the path is the straight move again
  UpdateVelocityFrameCount();                          // Rotate makes the path an arc
  RefreshControls();
}

void CameraDialog::CheckStopField(StopField field) {
  QWidget* next = QApplication::focusWidget();  // already the control the focus moves to
  const std::size_t shownBefore = messagesShown_;
  RefreshStateFromControls();
  AcceptStopField(state_, *this, field);
  if (messagesShown_ != shownBefore) ReleaseAfterPress(next);
  if (!state_.fields.velocity.empty()) {
    UpdateVelocityFrameCount();
    RefreshControls();
  }
}

// A click that leaves a refused field reaches its button only after the
// "Input Error" box has taken the mouse release, so the button would stay
// pressed without ever being clicked. Once that press is through it is let
// up again, unless the user holds the mouse button down by then.
void CameraDialog::ReleaseAfterPress(QWidget* next) {
  auto* button = qobject_cast<QAbstractButton*>(next);
  if (!button) return;
  QTimer::singleShot(0, button, [button] {
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) button->setDown(false);
  });
}

std::optional<StopField> CameraDialog::StopFieldOf(const QObject* watched) const {
  if (watched == stopLocationField_) return StopField::Location;
  if (watched == stopLookAtField_) return StopField::LookAt;
  if (watched == angleStopField_) return StopField::Angle;
  return std::nullopt;
}

// A move of the window's own: the trackbar handler is for the user's moves.
void CameraDialog::MoveTrackbar(int position) {
  const QSignalBlocker quiet(trackbar_);
  trackbar_->setValue(position);
}

bool CameraDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && LeavesField(static_cast<QFocusEvent*>(event)->reason())) {
    if (const std::optional<StopField> field = StopFieldOf(watched)) CheckStopField(*field);
  }
  return QDialog::eventFilter(watched, event);
}

// Enter goes to the hidden default button, which does nothing; a push button
// with the focus takes Enter itself before it gets here. Escape ends the
// dialog without the exit question.
void CameraDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace vistrel::ui
