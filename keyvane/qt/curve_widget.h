// The plot of one variable's curve (keyvane/curve.h), drawn with QPainter:
// axes with frame numbers and value ticks, one line per number with a legend,
// or the labelled steps of a value that does not blend, and a dot on every
// keyframe.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

#include <keyvane/curve.h>

namespace keyvane::ui {

class CurveWidget : public QWidget {
  Q_OBJECT

 public:
  // The plot area is the widget less these margins, in pixels: frame 1 lies
  // on its left edge and the last frame on its right, the least value drawn
  // on its bottom edge and the greatest on its top.
  static constexpr int kLeftMargin = 64;
  static constexpr int kTopMargin = 28;
  static constexpr int kRightMargin = 16;
  static constexpr int kBottomMargin = 32;
  static constexpr int kDotRadius = 4;

  explicit CurveWidget(QWidget* parent = nullptr);

  // Shows the curve; none shows "No variable selected".
  void SetCurve(std::optional<VariableCurve> curve);
  const std::optional<VariableCurve>& Curve() const { return curve_; }

  // The colour of line `index`: x red, y green, z blue, then further colours.
  static QColor LineColour(std::size_t index);

  QSize sizeHint() const override { return {480, 320}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<VariableCurve> curve_;
};

}  // namespace keyvane::ui
