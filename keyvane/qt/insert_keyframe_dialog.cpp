#include "insert_keyframe_dialog.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

#include "commands.h"
#include "dialog_template.h"
#include "prompts.h"

namespace keyvane::ui {
namespace {

QLineEdit* AddLimitedEdit(QWidget* parent, const suite::qt::DialogUnits& units, int number, std::size_t limit, int x,
                          int y, int width, int height) {
  QLineEdit* edit = AddEdit(parent, units, number, x, y, width, height);
  edit->setMaxLength(static_cast<int>(limit));
  return edit;
}

std::string Text(const QLineEdit* field) { return field->text().toStdString(); }

// The template's 82 units leave room for only the first letters of the
// title, which a window manager writes in a bold face. The dialog is made as
// wide as the title in the bold template font plus five squares, each the
// bold line height and 10 px across: room for what the window manager puts
// beside the title on the bar, such as the window's icon, and for the
// frame's margins.
int TitleWidth(const QString& title) {
  QFont bold = suite::qt::TemplateFont(8);
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  constexpr int kTitleBarSquares = 5;
  constexpr int kSquarePadding = 10;
  return metrics.horizontalAdvance(title) + kTitleBarSquares * (metrics.height() + kSquarePadding);
}

}  // namespace

// Template 130: 82 x 119 units, a small tool-window caption without system
// menu or close box, fixed frame.
InsertKeyframeDialog::InsertKeyframeDialog(ValueKind kind, Prompts& prompts, QWidget* parent, std::size_t components)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), prompts_(prompts), kind_(kind) {
  input_.components = components == 2 ? 2 : 3;
  setFont(suite::qt::TemplateFont(8));  // "MS Sans Serif" 8
  const suite::qt::DialogUnits units(font());
  setWindowTitle(QStringLiteral("Insert Keyframe"));

  ok_ = AddButton(this, units, kOk, "OK", 37, 103, 44, 14);
  ok_->setDefault(true);
  QPushButton* cancel = AddButton(this, units, kCancel, "Cancel", 2, 103, 30, 14);
  cancel->setAutoDefault(false);
  xField_ = AddLimitedEdit(this, units, kX, kComponentLimit, 11, 15, 17, 13);
  yField_ = AddLimitedEdit(this, units, kY, kComponentLimit, 32, 15, 17, 13);
  zField_ = AddLimitedEdit(this, units, kZ, kComponentLimit, 52, 15, 17, 13);
  AddLabel(this, units, "<", 1, 17, 8, 8);
  AddLabel(this, units, ">", 73, 17, 8, 8);
  frameField_ = AddLimitedEdit(this, units, kFrame, kFrameLimit, 49, 87, 22, 12);
  MakeDigitsOnly(frameField_);
  AddLabel(this, units, "KeyFrame", 8, 89, 32, 8);
  AddLabel(this, units, "Vector", 14, 4, 22, 8);
  AddLabel(this, units, "String", 14, 32, 19, 8);
  stringField_ = AddLimitedEdit(this, units, kStringText, kValueTextLimit, 11, 42, 58, 12);
  AddLabel(this, units, "Float", 15, 60, 19, 8);
  floatField_ = AddLimitedEdit(this, units, kFloatText, kValueTextLimit, 12, 71, 58, 12);

  connect(ok_, &QPushButton::clicked, this, &InsertKeyframeDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &InsertKeyframeDialog::reject);

  EnableByKind();
  setFixedSize(std::max(units.X(82), TitleWidth(windowTitle())), units.Y(119));
  ok_->setFocus();
}

void InsertKeyframeDialog::Fill(const QString& title, const KeyframeInput& input, bool frameFixed) {
  setWindowTitle(title);
  setFixedWidth(std::max(width(), TitleWidth(title)));
  frameField_->setText(QString::fromStdString(input.frame));
  frameField_->setEnabled(!frameFixed);
  for (auto [field, text] : {std::pair{xField_, &input.x}, std::pair{yField_, &input.y}, std::pair{zField_, &input.z},
                             std::pair{stringField_, &input.stringText}, std::pair{floatField_, &input.floatText}}) {
    if (field->isEnabled()) field->setText(QString::fromStdString(*text));
  }
}

void InsertKeyframeDialog::EnableByKind() {
  for (QLineEdit* field : {xField_, yField_, zField_}) {
    field->setEnabled(kind_ == ValueKind::Vector);
  }
  zField_->setEnabled(kind_ == ValueKind::Vector && input_.components == 3);
  stringField_->setEnabled(kind_ == ValueKind::String);
  floatField_->setEnabled(kind_ == ValueKind::Float);
}

void InsertKeyframeDialog::ReadFields() {
  input_.x = Text(xField_);
  input_.y = Text(yField_);
  input_.z = Text(zField_);
  input_.frame = Text(frameField_);
  input_.floatText = Text(floatField_);
  input_.stringText = Text(stringField_);
}

std::string InsertKeyframeDialog::ValueText() const { return KeyframeValueText(kind_, input_); }

void InsertKeyframeDialog::accept() {
  ReadFields();
  if (const std::optional<KeyframeError> error = CheckKeyframeInput(kind_, input_)) {
    prompts_.ShowMessageBox({error->message, error->caption, BoxIcon::Exclamation, BoxButtons::Ok});
    return;  // the texts stay for the user to mend
  }
  QDialog::accept();
}

void InsertKeyframeDialog::reject() {
  cancelled_ = true;
  QDialog::reject();
}

}  // namespace keyvane::ui
