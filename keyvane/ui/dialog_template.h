#pragma once

// Dialog templates give positions and sizes in dialog units: a quarter of the
// dialog font's average character width across, an eighth of its height down.
// DialogUnits turns them into pixels for one font.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace keyvane::ui {

// The templates' font, 8-point "MS Sans Serif", taken as the desktop's own
// sans-serif font at 8 points.
QFont DialogFont();

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  int X(int units) const;  // horizontal units to pixels
  int Y(int units) const;  // vertical units to pixels
  QRect Rect(int x, int y, int width, int height) const;
  QSize Size(int width, int height) const;

  // Puts `widget` at the template position and size.
  void Place(QWidget* widget, int x, int y, int width, int height) const;

 private:
  int baseX_;  // average character width in pixels
  int baseY_;  // character height in pixels
};

// A label of the template, top-left aligned as a static text is. Where the
// desktop font is wider than the template's, the label grows to the right to
// show its whole text instead of cutting it off.
QLabel* AddLabel(QWidget* parent, const DialogUnits& units, const char* text, int x, int y,
                 int width, int height);

// An edit of the template, named by its number.
QLineEdit* AddEdit(QWidget* parent, const DialogUnits& units, int number, int x, int y, int width,
                   int height);

// A push button of the template, named by its number.
QPushButton* AddButton(QWidget* parent, const DialogUnits& units, int number, const char* text,
                       int x, int y, int width, int height);

// An edit that takes the digits 0 to 9 and nothing else.
void MakeDigitsOnly(QLineEdit* edit);

// Controls are found by their template number: the object name of control
// 1000 is "control1000".
QString ControlName(int number);

// Gives `widget` its template number as object name.
void NameControl(QWidget* widget, int number);

}  // namespace keyvane::ui
