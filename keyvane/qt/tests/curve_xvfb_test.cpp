// The Curve window in a real X server: the main window opens a scene, a
// Vector is keyed and eased, Motion, Curve opens the window, and the screen
// shows the plot drawn, with its keyframe dots where they belong. The
// screenshot is kept in the build folder.

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <keyvane/document.h>

#include "anim_dialog.h"
#include "curve_widget.h"
#include "curve_window.h"
#include "dialog_template.h"
#include "recording_prompts.h"
#include "simple_combo_box.h"
#include "suite/testing/test_files.h"

namespace keyvane::ui {
namespace {

// The main window with ball.pov open, Pos keyed at frame 9 to <8, 4, -8>
// and picked, in `motion`, and its Curve window up with a 400 x 300 plot.
class CurveXvfbTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display and no xvfb-run (Debian package xvfb)";
  }

  void ShowCurve(std::uint32_t frameCount, int motionCommand) {
    const std::filesystem::path scene = dir.path() / "ball.pov";
    suite::test_files::WriteFile(scene, "#declare Pos = <0, 0, 0>;\nsphere { Pos, 1 }\n");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    prompts.openAnswers.push_back(scene.string());
    window.Command(AnimDialog::kCommandOpen)->trigger();
    ASSERT_EQ(document.variables.size(), 1u);
    // Keyed as Add keys it; the window shows it when the variable is picked.
    ASSERT_TRUE(InsertKeyframe(document.variables[0], "9", "<8, 4, -8>"));
    document.frameCount = frameCount;
    QListWidget* list = window.findChild<SimpleComboBox*>(suite::qt::ControlName(AnimDialog::kVariableList))->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(document.currentVariable.has_value());
    window.Command(motionCommand)->trigger();
    window.Command(AnimDialog::kCommandCurve)->trigger();
    curve = window.Curve();
    ASSERT_NE(curve, nullptr);
    curve->Plot()->setFixedSize(400, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(curve));
    // Curve already shows keyframe 9, keyed before the pick; setting the motion
    // again asks the exposed plot, now at its fixed size, for one more paint.
    window.Command(AnimDialog::kCommandMotionEase)->trigger();
    window.Command(motionCommand)->trigger();
  }

  suite::test_files::TempDir dir;
  AnimDocument document;
  RecordingPrompts prompts;
  AnimDialog window{document, prompts};
  CurveWindow* curve = nullptr;
};

TEST_F(CurveXvfbTest, ThePlotIsDrawnWithItsKeyframeDots) {
  ShowCurve(0, AnimDialog::kCommandMotionEase);
  if (HasFatalFailure()) return;

  // Frame 1 lies at x 64, frame 9 at x 383 (the plot is 320 wide from 64);
  // values run from -8 (y 268) to 8 (y 28), so x ends at 0 and 8, y at 0 and
  // 4, z at 0 and -8.
  const QPoint at = curve->Plot()->mapTo(curve, QPoint(0, 0));
  QImage screen;
  const bool drawn = QTest::qWaitFor([&] {
    screen = curve->screen()->grabWindow(curve->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return (screen.pixel(at + QPoint(64, 148)) & 0xffffff) != 0xffffff;
  });
  std::filesystem::create_directories(KEYVANE_ARTEFACTS_DIR);
  EXPECT_TRUE(screen.save(QStringLiteral(KEYVANE_ARTEFACTS_DIR "/keyvane-curve.png"), "PNG"));
  ASSERT_TRUE(drawn) << "the plot was never drawn";

  std::set<QRgb> colours;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) colours.insert(screen.pixel(at + QPoint(x, y)) & 0xffffff);
  }
  EXPECT_GT(colours.size(), 8u) << "the plot is blank";

  struct Dot {
    int x, y;
    QRgb colour;
    const char* what;
  };
  // At frame 1 the three dots lie on one another; z's blue is drawn last.
  for (const Dot& dot :
       {Dot{64, 148, 0x1f77b4, "frame 1, every component 0"}, Dot{383, 29, 0xd62728, "frame 9, x at 8"},
        Dot{383, 88, 0x2ca02c, "frame 9, y at 4"}, Dot{383, 267, 0x1f77b4, "frame 9, z at -8"}}) {
    EXPECT_EQ(screen.pixel(at + QPoint(dot.x, dot.y)) & 0xffffff, dot.colour) << dot.what;
  }
  EXPECT_TRUE(prompts.TakeBoxes().empty());
}

// A dot dragged with the mouse through the window system's event queue:
// y's dot at frame 9 (value 4) goes down to 0 and left to frame 7, and the
// screen shows it there. The screenshot is kept in the build folder.
TEST_F(CurveXvfbTest, ADraggedDotIsDrawnWhereItWasLetGo) {
  ShowCurve(9, AnimDialog::kCommandMotionLinear);
  if (HasFatalFailure()) return;
  const QPoint at = curve->Plot()->mapTo(curve, QPoint(0, 0));
  QImage screen;
  const auto grab = [&] {
    screen = curve->screen()->grabWindow(curve->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_TRUE(QTest::qWaitFor([&] {
    grab();
    return (screen.pixel(at + QPoint(383, 88)) & 0xffffff) == 0x2ca02c;
  })) << "y's dot at frame 9 was never drawn";
  QWindow* handle = curve->windowHandle();
  QTest::mousePress(handle, Qt::LeftButton, {}, at + QPoint(383, 88));
  QTest::mouseMove(handle, at + QPoint(340, 120));
  QTest::mouseMove(handle, at + QPoint(304, 148));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(304, 148));
  EXPECT_EQ(document.variables[0].keyFrames, (std::vector<std::string>{"1", "7"}));
  EXPECT_EQ(document.variables[0].keyValues, (std::vector<std::string>{"<0, 0, 0>;", "<8, 0.00, -8>"}));
  const bool moved = QTest::qWaitFor([&] {
    grab();
    return (screen.pixel(at + QPoint(304, 148)) & 0xffffff) == 0x2ca02c;
  });
  std::filesystem::create_directories(KEYVANE_ARTEFACTS_DIR);
  EXPECT_TRUE(screen.save(QStringLiteral(KEYVANE_ARTEFACTS_DIR "/keyvane-curve-dragged.png"), "PNG"));
  EXPECT_TRUE(moved) << "y's dot is not drawn at frame 7, value 0";
  // The keyframe is at frame 7 now: x's dot at 8 (y 28) and z's at -8
  // (y 268) moved with it; frame 9 has none.
  EXPECT_EQ(screen.pixel(at + QPoint(304, 29)) & 0xffffff, 0xd62728u);
  EXPECT_EQ(screen.pixel(at + QPoint(304, 267)) & 0xffffff, 0x1f77b4u);
  EXPECT_NE(screen.pixel(at + QPoint(383, 88)) & 0xffffff, 0x2ca02cu);
  EXPECT_TRUE(prompts.TakeBoxes().empty());
}

}  // namespace
}  // namespace keyvane::ui
