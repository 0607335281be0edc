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

TEST(CurveXvfbTest, ThePlotIsDrawnWithItsKeyframeDots) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display and no xvfb-run (Debian package xvfb)";
  suite::test_files::TempDir dir;
  const std::filesystem::path scene = dir.path() / "ball.pov";
  suite::test_files::WriteFile(scene, "#declare Pos = <0, 0, 0>;\nsphere { Pos, 1 }\n");

  AnimDocument document;
  RecordingPrompts prompts;
  AnimDialog window(document, prompts);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  prompts.openAnswers.push_back(scene.string());
  window.Command(AnimDialog::kCommandOpen)->trigger();
  ASSERT_EQ(document.variables.size(), 1u);
  // Keyed as Add keys it; the window shows it when the variable is picked.
  ASSERT_TRUE(InsertKeyframe(document.variables[0], "9", "<8, 4, -8>"));
  QListWidget* list = window.findChild<SimpleComboBox*>(suite::qt::ControlName(AnimDialog::kVariableList))->List();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  ASSERT_TRUE(document.currentVariable.has_value());
  window.Command(AnimDialog::kCommandMotionEase)->trigger();
  window.Command(AnimDialog::kCommandCurve)->trigger();
  CurveWindow* curve = window.Curve();
  ASSERT_NE(curve, nullptr);
  curve->Plot()->setFixedSize(400, 300);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(curve));
  // Curve already shows keyframe 9, keyed before the pick; setting the motion
  // again asks the exposed plot, now at its fixed size, for one more paint.
  window.Command(AnimDialog::kCommandMotionEase)->trigger();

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
  for (const Dot& dot : {Dot{64, 148, 0x1f77b4, "frame 1, every component 0"},
                         Dot{383, 29, 0xd62728, "frame 9, x at 8"},
                         Dot{383, 88, 0x2ca02c, "frame 9, y at 4"},
                         Dot{383, 267, 0x1f77b4, "frame 9, z at -8"}}) {
    EXPECT_EQ(screen.pixel(at + QPoint(dot.x, dot.y)) & 0xffffff, dot.colour) << dot.what;
  }
  EXPECT_TRUE(prompts.TakeBoxes().empty());
}

}  // namespace
}  // namespace keyvane::ui
