/*
 * Creates labels, edits and buttons as children of a dialog, placed in its template units, and
 * returns them for the caller to wire up; the parent owns them. Two helpers limit what an edit
 * accepts.
 */
#include "dialog_template.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QWidget>

namespace keyvane::ui {

QLabel* AddLabel(QWidget* parent, const suite::qt::DialogUnits& units, const char* text, int x, int y, int width,
                 int height) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QRect rect = units.Rect(x, y, width, height);
  // The width can grow but not shrink: a label 30 px wide whose text takes 41 px becomes 42 px
  // wide.
  rect.setWidth(std::max(rect.width(), label->fontMetrics().horizontalAdvance(label->text()) + 1));
  label->setGeometry(rect);
  return label;
}

QLineEdit* AddEdit(QWidget* parent, const suite::qt::DialogUnits& units, int number, int x, int y, int width,
                   int height) {
  auto* edit = new QLineEdit(parent);
  suite::qt::NameControl(edit, number);
  units.Place(edit, x, y, width, height);
  return edit;
}

QPushButton* AddButton(QWidget* parent, const suite::qt::DialogUnits& units, int number, const char* text, int x, int y,
                       int width, int height) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  suite::qt::NameControl(button, number);
  units.Place(button, x, y, width, height);
  return button;
}

void MakeDigitsOnly(QLineEdit* edit) {
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

void MakeDecimalOnly(QLineEdit* edit) {
  // Both runs of digits may be empty, so .5 and 5. pass, while a sign or an exponent does not.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), edit));
}

}  // namespace keyvane::ui
