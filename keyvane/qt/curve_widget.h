// The plot of one variable's curve (keyvane/curve.h), drawn with QPainter:
// axes with frame numbers and value ticks, one line per number with a legend,
// or the labelled steps of a value that does not blend, and a dot on every
// keyframe. A dot can be dragged: up and down for another value, left and
// right for another frame; a double-click asks for a keyframe at its frame,
// and a click (a press and release that moves less than a drag) names its
// frame.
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

  // A drag must move this many pixels up or down to change the value, left
  // or right to move the frame, so that a drag one way leaves the other be.
  static constexpr int kDragThreshold = 3;

 signals:
  // A keyframe's dot was dragged and let go: the keyframe at `frame`, the
  // line `line` it was taken on (a component or a number), the nearest
  // frame where it was let go (0 when it moved no frame) and the value
  // there as a decimal text rounded to the plot's pixel, "" when it moved
  // neither up nor down.
  void KeyframeDragged(quint64 frame, int line, quint64 toFrame, const QString& number);
  // A double-click on the plot, at the nearest frame.
  void KeyframeWanted(quint64 frame);
  // A click on the plot (on a dot too, if it did not drag it), at the
  // nearest frame.
  void FrameClicked(quint64 frame);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The frame nearest to `x` in the plot area, 1 .. lastFrame.
  std::uint64_t FrameAt(double x) const;
  double XOf(double frame) const;
  double YOf(double value) const;

  struct Drag {
    std::uint64_t frame = 0;
    int line = 0;
    QPointF from, to;
  };

  std::optional<VariableCurve> curve_;
  // The plot area and value range of the last paint, for the mouse.
  QRectF area_;
  double low_ = 0, high_ = 1;
  bool valuesDrawn_ = false;  // lines, whose dots move up and down too
  std::optional<Drag> drag_;
  std::optional<QPointF> press_;  // where the left button went down, until it comes up
};

}  // namespace keyvane::ui
