#include "suite/qt/dialog_units.h"

#include <QFontMetrics>
#include <QWidget>

namespace suite::qt {
namespace {

// units * base / divisor, rounded to the nearest pixel.
int Scale(int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; }

// The average advance of the 52 Latin letters, rounded: how the dialog base
// unit is measured, and steadier than a font's own average-width field.
int AverageLetterWidth(const QFontMetrics& metrics) {
  static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int letters = static_cast<int>(kLetters.size());
  return (metrics.horizontalAdvance(kLetters) + letters / 2) / letters;
}

}  // namespace

QFont TemplateFont(int pointSize) {
  QFont font(QString::fromLatin1(kTemplateFamily));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(pointSize);
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  baseX_ = AverageLetterWidth(metrics);
  baseY_ = metrics.height();
}

int DialogUnits::X(int units) const { return Scale(units, baseX_, 4); }

int DialogUnits::Y(int units) const { return Scale(units, baseY_, 8); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return {X(x), Y(y), X(x + width) - X(x), Y(y + height) - Y(y)};
}

QSize DialogUnits::Size(int width, int height) const { return {X(width), Y(height)}; }

void DialogUnits::Place(QWidget* widget, int x, int y, int width, int height) const {
  widget->setGeometry(Rect(x, y, width, height));
}

QString ControlName(int number) { return QStringLiteral("control%1").arg(number); }

void NameControl(QWidget* widget, int number) { widget->setObjectName(ControlName(number)); }

}  // namespace suite::qt
