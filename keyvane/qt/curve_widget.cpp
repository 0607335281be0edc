/*
 * Draws one variable's curve over its frames and turns mouse gestures on it into signals. A curve
 * arrives through SetCurve, which only stores it and asks for a repaint; paintEvent then draws
 * either plotted number lines or labelled steps. While painting, it saves the plot area and value
 * range, and the mouse handlers read these to map pixels back to frames and values, so hit tests
 * match what was last painted. The mouse handlers leave the curve alone: they report a click, a
 * drag or a double-click, and the new state shows once a new curve is set.
 */
#include "curve_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace keyvane::ui {
namespace {

constexpr QRgb kLineColours[] = {0xd62728, 0x2ca02c, 0x1f77b4, 0xff7f0e, 0x9467bd, 0x8c564b, 0xe377c2, 0x17becf};
constexpr int kTickLength = 4;
constexpr int kFrameLabelSpacing = 56;  // pixels between frame labels, at least
constexpr int kValueTicks = 5;

// 1, 2 or 5 times a power of ten, the least of them at least `rough`.
double NiceStep(double rough) {
  // The negated test also catches NaN, which would make the logarithm useless.
  if (!(rough > 0)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  // For 0.3 the power is 0.1, and 0.5 is the first product that reaches it; for 7 the power is 1
  // and the factor 10 gives 10.
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

struct Axes {
  QRectF area;
  std::uint64_t lastFrame = 1;
  double low = 0, high = 1;

  double X(double frame) const {
    // Frames count from 1, so with one frame or none there is no span to divide by; the point goes
    // in the middle.
    if (lastFrame <= 1) return area.center().x();
    return area.left() + (frame - 1) / static_cast<double>(lastFrame - 1) * area.width();
  }
  double Y(double value) const { return area.bottom() - (value - low) / (high - low) * area.height(); }
};

void DrawFrameAxis(QPainter& painter, const Axes& axes) {
  painter.drawLine(axes.area.bottomLeft(), axes.area.bottomRight());
  const double pixelsPerFrame = axes.lastFrame > 1 ? axes.area.width() / static_cast<double>(axes.lastFrame - 1) : 1;
  // With 101 frames on 500 pixels a frame takes 5 pixels, 56 / 5 is 11.2, and the step becomes 20.
  // The floor of 1 keeps the step on whole frames when frames are wide apart.
  const auto step = static_cast<std::uint64_t>(std::max(1.0, NiceStep(kFrameLabelSpacing / pixelsPerFrame)));
  const QFontMetrics metrics = painter.fontMetrics();
  // The first label is frame 1, then come the multiples of the step: 1, 20, 40, 60 for a step of
  // 20. A plain addition would give 21, 41, 61.
  for (std::uint64_t frame = 1; frame <= axes.lastFrame; frame = (frame == 1 && step > 1) ? step : frame + step) {
    const double x = axes.X(static_cast<double>(frame));
    painter.drawLine(QPointF(x, axes.area.bottom()), QPointF(x, axes.area.bottom() + kTickLength));
    const QString label = QString::number(frame);
    painter.drawText(
        QPointF(x - metrics.horizontalAdvance(label) / 2.0, axes.area.bottom() + kTickLength + metrics.ascent()),
        label);
    // Stops before the addition wraps round, which would restart the labels at low frames and
    // never end the loop.
    if (frame > std::numeric_limits<std::uint64_t>::max() - step) break;
  }
}

void DrawValueAxis(QPainter& painter, const Axes& axes) {
  painter.drawLine(axes.area.bottomLeft(), axes.area.topLeft());
  const double step = NiceStep((axes.high - axes.low) / kValueTicks);
  const QFontMetrics metrics = painter.fontMetrics();
  // Ticks sit on multiples of the step, not at the low end itself: a range of -1 to 1 gives a step
  // of 0.5 and ticks from -1 to 1. The small tolerance keeps the top tick when repeated addition
  // lands just above it.
  for (double value = std::ceil(axes.low / step) * step; value <= axes.high + step * 1e-9; value += step) {
    const double y = axes.Y(value);
    painter.drawLine(QPointF(axes.area.left() - kTickLength, y), QPointF(axes.area.left(), y));
    // Repeated addition can leave a tiny remainder where zero is meant; it is printed as 0.
    const QString label = QString::number(std::abs(value) < step * 1e-9 ? 0.0 : value, 'g', 6);
    painter.drawText(
        QPointF(axes.area.left() - kTickLength - 2 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2.0 - 1),
        label);
  }
}

void DrawLegend(QPainter& painter, const VariableCurve& curve, const QRectF& area) {
  const QFontMetrics metrics = painter.fontMetrics();
  double x = area.left();
  for (std::size_t i = 0; i < curve.lines.size(); ++i) {
    const QString label = QString::fromStdString(curve.lines[i].label);
    // The swatch uses the same index as the line in DrawLines, so their colours agree.
    painter.fillRect(QRectF(x, 8, 14, 8), CurveWidget::LineColour(i));
    painter.drawText(QPointF(x + 18, 8 + metrics.ascent() - 2), label);
    x += 18 + metrics.horizontalAdvance(label) + 14;
  }
}

// Draws the lines; returns the value range drawn.
std::pair<double, double> DrawLines(QPainter& painter, const VariableCurve& curve, const QRectF& area) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const CurveLine& line : curve.lines) {
    for (double v : line.values) {
      // One infinite or NaN value would spoil the scale for all the lines, so the range is taken
      // from finite values alone.
      if (!std::isfinite(v)) continue;
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  // With no finite value, low is still above high; the range falls back to zero and is widened
  // below to -1 to 1.
  if (!(low <= high)) low = high = 0;
  if (low == high) {  // a flat curve: drawn across the middle
    // The padding keeps high - low from being zero, since the axes divide by it. A curve flat at 4
    // gets the range 2 to 6.
    const double pad = low == 0 ? 1 : std::abs(low) / 2;
    low -= pad;
    high += pad;
  }
  const Axes axes{area, curve.lastFrame, low, high};
  painter.setPen(Qt::black);
  DrawFrameAxis(painter, axes);
  DrawValueAxis(painter, axes);
  DrawLegend(painter, curve, area);

  painter.setRenderHint(QPainter::Antialiasing, true);
  for (std::size_t i = 0; i < curve.lines.size(); ++i) {
    const CurveLine& line = curve.lines[i];
    QPainterPath path;
    for (std::size_t f = 0; f < line.values.size() && f < curve.drawnFrames.size(); ++f) {
      const QPointF point(axes.X(static_cast<double>(curve.drawnFrames[f])), axes.Y(line.values[f]));
      if (f == 0) {
        path.moveTo(point);
      } else {
        path.lineTo(point);
      }
    }
    painter.setPen(QPen(CurveWidget::LineColour(i), 2));
    painter.drawPath(path);
  }
  // Dots come in a second pass so that no line covers them. The brush is also first set here: set
  // earlier, it would make drawPath fill the curves.
  for (std::size_t i = 0; i < curve.lines.size(); ++i) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(CurveWidget::LineColour(i));
    for (std::uint64_t frame : curve.keyframes) {
      // Every keyframe is a drawn frame.
      const auto at = std::lower_bound(curve.drawnFrames.begin(), curve.drawnFrames.end(), frame);
      // The binary search needs drawnFrames in ascending order, and its position indexes the
      // line's values, which run parallel to drawnFrames.
      if (at == curve.drawnFrames.end() || *at != frame) continue;
      const double value = curve.lines[i].values[static_cast<std::size_t>(at - curve.drawnFrames.begin())];
      painter.drawEllipse(QPointF(axes.X(static_cast<double>(frame)), axes.Y(value)), CurveWidget::kDotRadius,
                          CurveWidget::kDotRadius);
    }
  }
  return {low, high};
}

// A value that does not blend: a step at every change of its text, the
// text written beside it, rows taking turns so that neighbours stay legible;
// the keyframes are dots on the base line.
void DrawSteps(QPainter& painter, const VariableCurve& curve, const QRectF& area) {
  // The range 0 to 1 is a filler: steps have no value scale and just the horizontal mapping is
  // used.
  const Axes axes{area, curve.lastFrame, 0, 1};
  painter.setPen(Qt::black);
  DrawFrameAxis(painter, axes);
  const QFontMetrics metrics = painter.fontMetrics();
  // A height of 200 with text 16 high gives 10 rows, less one to stay clear of the base line, so
  // the tenth step starts at the top again. At least one row is kept because the count is used as
  // a divisor.
  const int rows = std::max(1, static_cast<int>(area.height() / (metrics.height() + 4)) - 1);
  for (std::size_t i = 0; i < curve.steps.size(); ++i) {
    const CurveStep& step = curve.steps[i];
    const double x = axes.X(static_cast<double>(step.frame));
    const double end =
        i + 1 < curve.steps.size() ? axes.X(static_cast<double>(curve.steps[i + 1].frame)) : area.right();
    const double y = area.top() + static_cast<double>(static_cast<int>(i) % rows) * (metrics.height() + 4);
    painter.setPen(CurveWidget::LineColour(0));
    painter.drawLine(QPointF(x, area.bottom()), QPointF(x, y));
    // Steps closer than a pixel still get a visible top edge.
    painter.drawLine(QPointF(x, y), QPointF(std::max(end, x + 1), y));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x + 3, y + metrics.ascent() + 1),
                     metrics.elidedText(QString::fromStdString(step.text), Qt::ElideRight,
                                        std::max(40, static_cast<int>(area.right() - x - 3))));
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(CurveWidget::LineColour(0));
  for (std::uint64_t frame : curve.keyframes) {
    painter.drawEllipse(QPointF(axes.X(static_cast<double>(frame)), area.bottom()), CurveWidget::kDotRadius,
                        CurveWidget::kDotRadius);
  }
}

}  // namespace

CurveWidget::CurveWidget(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the background for this attribute, so paintEvent must fill the whole widget
  // itself on every path.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 120);
}

// An empty optional clears the plot. The plot area and value range used by the mouse handlers
// change at the next paint, not here.
void CurveWidget::SetCurve(std::optional<VariableCurve> curve) {
  curve_ = std::move(curve);
  update();
}

QColor CurveWidget::LineColour(std::size_t index) { return QColor(kLineColours[index % std::size(kLineColours)]); }

void CurveWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const QRectF area(kLeftMargin, kTopMargin, width() - kLeftMargin - kRightMargin,
                    height() - kTopMargin - kBottomMargin);
  if (!curve_ || (curve_->lines.empty() && curve_->steps.empty())) {
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No variable selected"));
    return;
  }
  area_ = area;
  valuesDrawn_ = !curve_->lines.empty();
  if (valuesDrawn_) {
    std::tie(low_, high_) = DrawLines(painter, *curve_, area);
  } else {
    low_ = 0;
    high_ = 1;
    DrawSteps(painter, *curve_, area);
  }
  if (drag_) {
    // Where the dot goes: a ring at the frame and value it would take.
    const QPointF to = drag_->to;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.5));
    // The ring snaps sideways to whole frames but follows the pointer's height freely; for steps
    // it stays on the base line, as they have no value to drag.
    painter.drawEllipse(QPointF(XOf(static_cast<double>(FrameAt(to.x()))), valuesDrawn_ ? to.y() : area.bottom()),
                        kDotRadius + 2, kDotRadius + 2);
  }
}

// Must stay the same mapping as Axes::X, or presses would miss the dots as drawn.
double CurveWidget::XOf(double frame) const {
  const std::uint64_t last = curve_ ? curve_->lastFrame : 1;
  if (last <= 1) return area_.center().x();
  return area_.left() + (frame - 1) / static_cast<double>(last - 1) * area_.width();
}

double CurveWidget::YOf(double value) const {
  return area_.bottom() - (value - low_) / (high_ - low_) * area_.height();
}

// The inverse of XOf, rounded to the nearest frame and clamped to the ends. With the left edge at
// 50, a width of 400 and 101 frames, x = 213 gives 40.75, which rounds to 41 and so to frame 42.
std::uint64_t CurveWidget::FrameAt(double x) const {
  const std::uint64_t last = curve_ ? curve_->lastFrame : 1;
  if (last <= 1 || area_.width() <= 0) return 1;
  const double at = (x - area_.left()) / area_.width() * static_cast<double>(last - 1);
  return 1 + static_cast<std::uint64_t>(std::llround(std::clamp(at, 0.0, static_cast<double>(last - 1))));
}

void CurveWidget::mousePressEvent(QMouseEvent* event) {
  // Cleared before the button test, so pressing another button during a drag abandons it.
  drag_.reset();
  press_.reset();
  if (event->button() != Qt::LeftButton || !curve_) return;
  const QPointF at = event->position();
  press_ = at;
  // The nearest dot within reach: of each line's keyframes, or of the steps'.
  double best = kDotRadius + 3;
  const std::size_t lines = valuesDrawn_ ? curve_->lines.size() : 1;
  for (std::size_t line = 0; line < lines; ++line) {
    for (std::uint64_t frame : curve_->keyframes) {
      double y = area_.bottom();
      if (valuesDrawn_) {
        const auto drawn = std::lower_bound(curve_->drawnFrames.begin(), curve_->drawnFrames.end(), frame);
        if (drawn == curve_->drawnFrames.end() || *drawn != frame) continue;
        y = YOf(curve_->lines[line].values[static_cast<std::size_t>(drawn - curve_->drawnFrames.begin())]);
      }
      const double distance = std::hypot(XOf(static_cast<double>(frame)) - at.x(), y - at.y());
      // On equal distance the later line wins, which is the one whose dot is painted on top.
      if (distance <= best) {
        best = distance;
        drag_ = Drag{frame, static_cast<int>(line), QPointF(XOf(static_cast<double>(frame)), y), at};
      }
    }
  }
}

void CurveWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) return;
  drag_->to = event->position();
  update();
}

void CurveWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF to = event->position();
  // A click: released where it was pressed, on the drawn plot.
  const std::optional<QPointF> press = std::exchange(press_, std::nullopt);
  if (press && std::abs(to.x() - press->x()) < kDragThreshold && std::abs(to.y() - press->y()) < kDragThreshold &&
      curve_ && (!curve_->lines.empty() || !curve_->steps.empty()) && area_.width() > 0 &&
      press->x() >= area_.left() - kDotRadius && press->x() <= area_.right() + kDotRadius) {
    emit FrameClicked(FrameAt(press->x()));
  }
  if (!drag_) return;
  // The drag is copied and cleared before the signal goes out, so a slot that repaints or opens a
  // dialog finds no drag in progress.
  const Drag drag = *drag_;
  drag_.reset();
  update();
  const std::uint64_t toFrame = FrameAt(to.x());
  // Both tests are needed: a shaky hand may cross into a neighbouring frame on a dense curve, and
  // a long pull may still end in the same frame on a sparse one.
  const bool moved = std::abs(to.x() - drag.from.x()) >= kDragThreshold && toFrame != drag.frame;
  QString number;
  if (valuesDrawn_ && std::abs(to.y() - drag.from.y()) >= kDragThreshold && area_.height() > 0) {
    // The value at the pointer, to the power of ten one pixel spans.
    const double value = low_ + (area_.bottom() - to.y()) / area_.height() * (high_ - low_);
    // A range of 3 over 200 pixels is 0.015 a pixel, so the exponent is -2 and 1.23456 becomes
    // "1.23". At 25 a pixel the unit is 10, and 1234 becomes "1230".
    const int exponent = static_cast<int>(std::floor(std::log10((high_ - low_) / area_.height())));
    const double unit = std::pow(10.0, exponent);
    const double rounded = std::round(value / unit) * unit;
    // Comparing with 0 also matches negative zero, which would otherwise be written with a minus
    // sign.
    number = QString::number(rounded == 0 ? 0.0 : rounded, 'f', std::max(0, -exponent));
  }
  if (moved || !number.isEmpty()) {
    // Frame 0 means the keyframe keeps its frame, which is unambiguous as frames start at 1; an
    // empty number means it keeps its value.
    emit KeyframeDragged(drag.frame, drag.line, moved ? toFrame : 0, number);
  }
}

void CurveWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends press, release, double-click, release. Clearing the press here keeps that last
  // release from reporting a second click.
  drag_.reset();
  press_.reset();
  // Without frames FrameAt would still answer 1, so that case is turned away first.
  if (event->button() != Qt::LeftButton || !curve_ || curve_->lastFrame == 0) return;
  const QPointF at = event->position();
  if (at.x() < area_.left() - kDotRadius || at.x() > area_.right() + kDotRadius) return;
  emit KeyframeWanted(FrameAt(at.x()));
}

}  // namespace keyvane::ui
