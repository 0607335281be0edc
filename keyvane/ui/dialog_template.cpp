/*
 * Builds dialog controls from template positions given in dialog units. A DialogUnits measures one
 * font when constructed and scales units to pixels from that; the Add functions create a control
 * under its parent, which owns it, and place it with those units. Edits and buttons also get an
 * object name from their number, by which they can be found again.
 */
#include "dialog_template.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QWidget>

namespace keyvane::ui {
namespace {

constexpr int kTemplatePointSize = 8;

// units · base / divisor, rounded to the nearest pixel.
int Scale(int units, int base, int divisor) {
  // Adding half the divisor rounds halves up for units of 0 or more: 6 units of base 7 over 4 give
  // (42 + 2) / 4 = 11.
  return (units * base + divisor / 2) / divisor;
}

}  // namespace

QFont DialogFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(kTemplatePointSize);
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  baseX_ = metrics.averageCharWidth();
  baseY_ = metrics.height();
}

int DialogUnits::X(int units) const { return Scale(units, baseX_, 4); }

int DialogUnits::Y(int units) const { return Scale(units, baseY_, 8); }

// Both corners are mapped, so neighbouring controls meet without rounding gaps.
QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  // With baseX_ 7, x 3 and width 3 span pixels 5 to 11, so the width is 6; scaling the width alone
  // would give 5 and leave a gap.
  return {X(x), Y(y), X(x + width) - X(x), Y(y + height) - Y(y)};
}

QSize DialogUnits::Size(int width, int height) const { return {X(width), Y(height)}; }

void DialogUnits::Place(QWidget* widget, int x, int y, int width, int height) const {
  widget->setGeometry(Rect(x, y, width, height));
}

QLabel* AddLabel(QWidget* parent, const DialogUnits& units, const char* text, int x, int y,
                 int width, int height) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QRect rect = units.Rect(x, y, width, height);
  // Measured in the font the label has now, so the parent's font should be set before its labels
  // are added.
  rect.setWidth(std::max(rect.width(), label->fontMetrics().horizontalAdvance(label->text()) + 1));
  label->setGeometry(rect);
  return label;
}

QLineEdit* AddEdit(QWidget* parent, const DialogUnits& units, int number, int x, int y, int width,
                   int height) {
  auto* edit = new QLineEdit(parent);
  NameControl(edit, number);
  units.Place(edit, x, y, width, height);
  return edit;
}

QPushButton* AddButton(QWidget* parent, const DialogUnits& units, int number, const char* text,
                       int x, int y, int width, int height) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  NameControl(button, number);
  units.Place(button, x, y, width, height);
  return button;
}

void MakeDigitsOnly(QLineEdit* edit) {
  // The pattern also accepts an empty edit. The validator checks typed input, not setText, and is
  // owned by the edit.
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

QString ControlName(int number) { return QStringLiteral("control%1").arg(number); }

void NameControl(QWidget* widget, int number) { widget->setObjectName(ControlName(number)); }

}  // namespace keyvane::ui
