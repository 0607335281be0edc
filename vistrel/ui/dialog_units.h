#pragma once

// Dialog templates give positions and sizes in dialog units: a quarter of the
// template font's average character width across, an eighth of its height
// down. DialogUnits turns them into pixels for one font.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace vistrel::ui {

// A template font ("System" 10, "MS Sans Serif" 8) taken as the desktop's own
// sans-serif font at that point size.
QFont TemplateFont(int pointSize);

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
  int baseX_;  // average width of the letters, in pixels
  int baseY_;  // line height, in pixels
};

// Controls are found by their template number: the object name of control
// 1005 is "control1005".
QString ControlName(int number);
void NameControl(QWidget* widget, int number);

}  // namespace vistrel::ui
