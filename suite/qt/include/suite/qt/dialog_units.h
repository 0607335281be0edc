#pragma once

// Dialog templates give positions and sizes in dialog units: a quarter of the
// dialog base width across, an eighth of the font's height down. The base
// width is the average advance of the 52 letters A-Z and a-z, as dialog base
// units are defined. DialogUnits turns units into pixels for one font.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace suite::qt {

// The family every window is laid out with. The templates were drawn for
// fonts of their own; one pinned family keeps the layout the same on every
// desktop. Where it is missing, the desktop's sans-serif font stands in.
inline constexpr const char* kTemplateFamily = "DejaVu Sans";

// A template font (the templates use "System" 10 and "MS Sans Serif" 8) as
// kTemplateFamily at that point size.
QFont TemplateFont(int pointSize);

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  // Units to pixels, rounded to the nearest pixel.
  int X(int units) const;  // horizontal
  int Y(int units) const;  // vertical
  // Both corners are mapped, so neighbouring controls meet without gaps.
  QRect Rect(int x, int y, int width, int height) const;
  QSize Size(int width, int height) const;

  // Puts `widget` at the template position and size.
  void Place(QWidget* widget, int x, int y, int width, int height) const;

 private:
  int baseX_;  // the 52 letters' average advance, in pixels
  int baseY_;  // line height, in pixels
};

// Controls are found by their template number: the object name of control
// 1000 is "control1000".
QString ControlName(int number);
void NameControl(QWidget* widget, int number);

}  // namespace suite::qt
