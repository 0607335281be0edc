// The Curve window on the offscreen platform: it follows the selected
// variable, every Add, motion and frame count; the plot's pixels are checked
// at literal places of a plot of known size, and Save Picture writes them.

#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include "curve_widget.h"
#include "curve_window.h"
#include "window_fixture.h"

namespace keyvane::ui {
namespace {

constexpr QRgb kRed = 0xd62728;  // line x, or a value's only line
constexpr QRgb kWhite = 0xffffff;
constexpr QRgb kBlack = 0x000000;

const VariableCurve& Shown(const AnimDialog& window) {
  static const VariableCurve kNone;
  const std::optional<VariableCurve>& curve = window.Curve()->Plot()->Curve();
  return curve ? *curve : kNone;
}

TEST_F(WindowTest, CurveFollowsSelectionAddMotionAndFrameCount) {
  OpenScene();
  PickVariable(0);
  Trigger(AnimDialog::kCommandCurve);
  ASSERT_NE(window_->Curve(), nullptr);
  EXPECT_TRUE(window_->Curve()->isVisible());
  EXPECT_EQ(window_->Curve()->windowTitle(), "Curve - Pos");
  ASSERT_EQ(Shown(*window_).lines.size(), 3u);
  EXPECT_EQ(Shown(*window_).lastFrame, 1u) << "Total Frames 0: up to the last keyframe";
  EXPECT_EQ(Shown(*window_).lines[1].values, std::vector<double>{2.5});

  Add([](InsertKeyframeDialog& dialog) {
    TypeInto(dialog, InsertKeyframeDialog::kFrame, "9");
    TypeInto(dialog, InsertKeyframeDialog::kX, "9");
    TypeInto(dialog, InsertKeyframeDialog::kY, "2.5");
    TypeInto(dialog, InsertKeyframeDialog::kZ, "5");
    PressOk(dialog);
  });
  ASSERT_EQ(Shown(*window_).lastFrame, 9u);
  EXPECT_NEAR(Shown(*window_).lines[0].values[4], 5, 1e-6) << "linear, half-way at frame 5";
  EXPECT_EQ(Shown(*window_).keyframes, (std::vector<std::uint64_t>{1, 9}));

  Trigger(AnimDialog::kCommandMotionEase);
  // u = 0.25 eased is 0.15625 of the way from 1 to 9.
  EXPECT_NEAR(Shown(*window_).lines[0].values[2], 2.25, 1e-5);

  FocusOn(AnimDialog::kFramesPerSecond);
  Retype(AnimDialog::kFramesPerSecond, "2");
  FocusOn(AnimDialog::kSeconds);
  Retype(AnimDialog::kSeconds, "6");
  FocusOn(AnimDialog::kAdd);
  ASSERT_EQ(Shown(*window_).lastFrame, 12u);
  EXPECT_NEAR(Shown(*window_).lines[2].values[11], 5, 1e-6) << "after the last keyframe the value stays";

  PickVariable(1);
  EXPECT_TRUE(window_->Curve()->isVisible()) << "the window stays open across variables";
  EXPECT_EQ(window_->Curve()->windowTitle(), "Curve - Title");
  EXPECT_TRUE(Shown(*window_).lines.empty());
  ASSERT_EQ(Shown(*window_).steps.size(), 1u);
  EXPECT_EQ(Shown(*window_).steps[0].text, "\"day\"");

  PickVariable(2);
  ASSERT_EQ(Shown(*window_).lines.size(), 1u);
  EXPECT_EQ(Shown(*window_).lines[0].label, "Speed");
  ExpectBoxes({});
}

// R keyed 0 at frame 1 and 8 at frame 9 on a plot of 400 x 300: the plot area
// runs from x 64 to 384 and from y 268 (value 0) up to 28 (value 8).
TEST_F(WindowTest, CurvePixelsAndSavePicture) {
  AnimVariable r;
  r.name = "R";
  r.keyFrames = {"1", "9"};
  r.keyValues = {"0", "8"};
  CurveWindow curveWindow(prompts_, nullptr);
  curveWindow.ShowVariable(&r, 9);
  CurveWidget& plot = *curveWindow.Plot();
  plot.setFixedSize(400, 300);
  const QImage shown = plot.grab().toImage();

  struct Pixel {
    int x, y;
    QRgb colour;
    const char* what;
  };
  for (const Pixel& p : {Pixel{64, 268, kRed, "keyframe dot at frame 1, value 0"},
                         Pixel{383, 29, kRed, "keyframe dot at frame 9, value 8"}, Pixel{64, 200, kBlack, "value axis"},
                         Pixel{200, 268, kBlack, "frame axis"}, Pixel{300, 240, kWhite, "below the line"},
                         Pixel{100, 60, kWhite, "above the line"}}) {
    EXPECT_EQ(shown.pixel(p.x, p.y) & 0xffffff, p.colour) << p.what << " at " << p.x << "," << p.y;
  }
  // The line itself near frame 5, value 4: a pixel whose square lies whole
  // within the line of 2 pixels.
  EXPECT_EQ(shown.pixel(223, 148) & 0xffffff, kRed);

  const std::string path = (dir_.path() / "curve.png").string();
  prompts_.saveAnswers.push_back(path);
  curveWindow.findChild<QPushButton*>(QStringLiteral("savePicture"))->click();
  QImage saved(QString::fromStdString(path), "PNG");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), QSize(400, 300));
  EXPECT_EQ(saved.pixel(64, 268) & 0xffffff, kRed);
  EXPECT_EQ(saved.pixel(300, 240) & 0xffffff, kWhite);
  ExpectBoxes({});
}

}  // namespace
}  // namespace keyvane::ui
