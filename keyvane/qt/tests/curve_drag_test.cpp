// Dragging on the Curve window's plot, on the offscreen platform: a dot
// dragged up or down takes another value, left or right another frame, each
// drag one step of Undo; a double-click asks for a keyframe at its frame.
// The plot is 400 x 300: frames 1 .. 9 lie at x = 64 + 40 (f - 1), and the
// values from the least (y 268) to the greatest drawn (y 28).

#include <QAction>
#include <QSignalSpy>

#include "curve_widget.h"
#include "curve_window.h"
#include "window_fixture.h"

namespace keyvane::ui {
namespace {

using Strings = std::vector<std::string>;

class CurveDragTest : public WindowTest {
 protected:
  // Opens `scene`, keys its only variable at frame 9 and shows its curve.
  void ShowCurve(const char* scene, const char* value) {
    OpenScene(scene);
    PickVariable(0);
    Add([&](InsertKeyframeDialog& dialog) {
      TypeInto(dialog, InsertKeyframeDialog::kFrame, "9");
      if (DialogField(dialog, InsertKeyframeDialog::kFloatText)->isEnabled()) {
        TypeInto(dialog, InsertKeyframeDialog::kFloatText, value);
      } else {
        const QStringList parts = QString::fromLatin1(value).split(u',');
        TypeInto(dialog, InsertKeyframeDialog::kX, parts[0]);
        TypeInto(dialog, InsertKeyframeDialog::kY, parts[1]);
        TypeInto(dialog, InsertKeyframeDialog::kZ, parts[2]);
      }
      PressOk(dialog);
    });
    Trigger(AnimDialog::kCommandCurve);
    plot_ = window_->Curve()->Plot();
    plot_->setFixedSize(400, 300);
    plot_->grab();  // one paint at that size, which places the axes
  }

  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(plot_, Qt::LeftButton, {}, from);
    QTest::mouseMove(plot_, (from + to) / 2);
    QTest::mouseMove(plot_, to);
    QTest::mouseRelease(plot_, Qt::LeftButton, {}, to);
    plot_->grab();
  }

  const AnimVariable& Variable() const { return document_.variables.at(0); }

  CurveWidget* plot_ = nullptr;
};

TEST_F(CurveDragTest, ADotDraggedDownAndLeftTakesTheValueAndFrameInOneUndoableStep) {
  ShowCurve("#declare Speed = 0;\nsphere { 0, Speed }\n", "8");
  Drag({384, 28}, {304, 148});  // frame 9, value 8 -> frame 7, value 4
  EXPECT_EQ(Variable().keyFrames, (Strings{"1", "7"}));
  EXPECT_EQ(Variable().keyValues, (Strings{"0;", "4.00"}));
  EXPECT_EQ(KeyframeListShown(), (Strings{"1", "7"}));
  EXPECT_EQ(Text(AnimDialog::kFloatText), "4.00");
  EXPECT_EQ(plot_->Curve()->keyframes, (std::vector<std::uint64_t>{1, 7}));
  Trigger(AnimDialog::kCommandUndo);
  EXPECT_EQ(Variable().keyFrames, (Strings{"1", "9"}));
  EXPECT_EQ(Variable().keyValues, (Strings{"0;", "8"}));
  Trigger(AnimDialog::kCommandUndo);  // the Add before the drag
  EXPECT_EQ(Variable().keyFrames, Strings{"1"}) << "the drag was one step";
}

// Frame 1 and the other keyframes stay where they are: such a drag changes
// the value alone; a drag sideways by less than the threshold moves nothing.
TEST_F(CurveDragTest, NeitherOntoAnotherKeyframeNorOffFrameOne) {
  ShowCurve("#declare Speed = 0;\nsphere { 0, Speed }\n", "8");
  Drag({384, 28}, {64, 28});  // onto frame 1, at the same height
  EXPECT_EQ(Variable().keyFrames, (Strings{"1", "9"}));
  Drag({64, 268}, {224, 208});  // frame 1 sideways and up to 2
  EXPECT_EQ(Variable().keyFrames, (Strings{"1", "9"}));
  EXPECT_EQ(Variable().keyValues, (Strings{"2.00;", "8"}));
  Trigger(AnimDialog::kCommandUndo);
  Trigger(AnimDialog::kCommandUndo);
  EXPECT_EQ(Variable().keyFrames, Strings{"1"}) << "the refused move was no step of its own";
}

TEST_F(CurveDragTest, AVectorsDraggedComponentChangesAlone) {
  ShowCurve("#declare Pos = <0, 0, 0>;\nsphere { Pos, 1 }\n", "8,4,-8");
  // y's dot at frame 9 (value 4 on -8 .. 8: y 88) down to 0 (y 148).
  Drag({384, 88}, {385, 148});
  EXPECT_EQ(Variable().keyValues, (Strings{"<0, 0, 0>;", "<8,0.00,-8>"}));
  EXPECT_EQ(Text(AnimDialog::kY), "0");
}

TEST_F(CurveDragTest, ADoubleClickAsksForAKeyframeFilledWithTheCurvesValue) {
  ShowCurve("#declare Speed = 0;\nsphere { 0, Speed }\n", "8");
  OnModal<InsertKeyframeDialog>([this] { QTest::mouseDClick(plot_, Qt::LeftButton, {}, QPoint(224, 150)); },
                                [](InsertKeyframeDialog& dialog) {
                                  EXPECT_EQ(dialog.windowTitle(), "Insert Keyframe");
                                  EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kFrame)->text(), "5");
                                  EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kFloatText)->text(), "4.00000");
                                  PressOk(dialog);
                                });
  EXPECT_EQ(Variable().keyFrames, (Strings{"1", "5", "9"}));
  EXPECT_EQ(Variable().keyValues, (Strings{"0;", "4.00000", "8"}));
}

// A click (a press and release that moves less than a drag) names its
// frame, on a dot too; a drag and a press outside the plot's frames do not.
TEST_F(CurveDragTest, AClickNamesItsFrameAndADragDoesNot) {
  ShowCurve("#declare Speed = 0;\nsphere { 0, Speed }\n", "8");
  QSignalSpy clicked(plot_, &CurveWidget::FrameClicked);
  QTest::mouseClick(plot_, Qt::LeftButton, {}, QPoint(185, 200));  // nearest frame 4 (x 184)
  QTest::mouseClick(plot_, Qt::LeftButton, {}, QPoint(384, 28));   // frame 9's dot
  Drag({384, 28}, {384 + CurveWidget::kDragThreshold - 1, 28});    // less than a drag: a click
  Drag({384, 28}, {304, 148});
  QTest::mouseClick(plot_, Qt::LeftButton, {}, QPoint(20, 200));  // left of the plot
  ASSERT_EQ(clicked.size(), 3);
  EXPECT_EQ(clicked[0][0].toULongLong(), 4u);
  EXPECT_EQ(clicked[1][0].toULongLong(), 9u);
  EXPECT_EQ(clicked[2][0].toULongLong(), 9u);
  EXPECT_EQ(Variable().keyFrames, (Strings{"1", "7"})) << "the drag still moved the key";
}

}  // namespace
}  // namespace keyvane::ui
