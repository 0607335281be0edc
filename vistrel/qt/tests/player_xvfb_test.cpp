// vistrel's Preview Animation in a real X server under openbox with the real
// POV-Ray, driven by keys sent through the X server (xdotool): Ctrl+P in the
// main window opens the player, whose picture on the screen is POV-Ray's own
// render of that frame at 160 x 120; Space plays at the move's rate and
// pauses; Right steps; a frame POV-Ray cannot render is marked with its line;
// Escape closes the player and removes its folder. Screenshots of the player
// are kept in the build folder's artefacts/.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "camera_dialog.h"
#include "recording_prompts.h"
#include "suite/qt/dialog_units.h"
#include "suite/qt/povray_process.h"
#include "suite/qt/preview_engine.h"
#include "suite/qt/preview_player.h"
#include "suite/testing/child_process.h"
#include "suite/testing/qt_real_keys.h"
#include "suite/testing/test_files.h"

namespace vistrel::ui {
namespace {

using D = CameraDialog;
constexpr int kRenderWait = 300000;

class PlayerXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = suite::test_qt::MissingForRealKeys(); !missing.empty()) GTEST_SKIP() << missing;
    if (suite::qt::FindRenderer().isEmpty()) GTEST_SKIP() << "povray is not on PATH (Debian package povray)";
    ASSERT_TRUE(wm_.Start());
  }

  QLineEdit* Field(int number) { return dialog_.findChild<QLineEdit*>(suite::qt::ControlName(number)); }
  void EnterInto(int number, const QString& text) {
    QTest::mouseClick(Field(number), Qt::LeftButton);
    Field(number)->selectAll();
    QTest::keyClicks(Field(number), text);
    QTest::keyClick(Field(number), Qt::Key_Tab);
  }
  // Opens `scene`, types a move of 4 frames a second for 2 s round to the
  // right and presses Ctrl+P through the X server; returns the player.
  suite::qt::PreviewPlayer* PreviewMove(const std::string& scene) {
    dialog_.show();
    if (!QTest::qWaitForWindowExposed(&dialog_)) return nullptr;
    prompts_.openAnswers.push_back(scene);
    dialog_.Command(D::kCommandOpen)->trigger();
    EnterInto(D::kFps, QStringLiteral("4"));
    EnterInto(D::kTime, QStringLiteral("2"));
    EnterInto(D::kStopLocation, QStringLiteral("<3,1.5,-6>"));
    EnterInto(D::kStopLookAt, QStringLiteral("<0,1,0>"));
    EnterInto(D::kAngleStop, QStringLiteral("<0,0,0>"));
    if (!suite::test_qt::PressRealKeys(dialog_, QStringLiteral("ctrl+p"))) return nullptr;
    QTest::qWaitFor([&] { return dialog_.Player() != nullptr && dialog_.Player()->isVisible(); }, 30000);
    return dialog_.Player();
  }
  // Keys through the X server to the player once it is the active window.
  bool Press(suite::qt::PreviewPlayer& player, const char* keys) {
    return suite::test_qt::PressRealKeys(player, QString::fromLatin1(keys));
  }
  static bool WaitFinished(suite::qt::PreviewPlayer& player) {
    QSignalSpy finished(&player.Engine(), &suite::qt::PreviewEngine::Finished);
    return !player.Engine().Running() || finished.wait(kRenderWait);
  }
  // The player's window as the screen shows it, once it has painted.
  static QImage Screen(suite::qt::PreviewPlayer& player) {
    QTest::qWait(200);
    player.repaint();
    return player.screen()->grabWindow(player.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  static void Keep(const QImage& shot, const char* name) {
    std::filesystem::create_directories(VISTREL_ARTEFACTS_DIR);
    EXPECT_TRUE(shot.save(QStringLiteral(VISTREL_ARTEFACTS_DIR "/%1.png").arg(QLatin1String(name)), "PNG"));
  }

  suite::test_qt::WindowManager wm_;
  RecordingPrompts prompts_;
  D dialog_{prompts_};
};

TEST_F(PlayerXvfbTest, ThePlayerShowsPovRaysOwnRenderAndPlaysAtTheMovesRate) {
  const std::string scene = std::string(VISTREL_EXAMPLES_DIR) + "/camera.pov";
  suite::qt::PreviewPlayer* player = PreviewMove(scene);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(WaitFinished(*player));
  ASSERT_EQ(player->Engine().RenderedCount(), 8)
      << player->findChild<QLabel*>(QStringLiteral("picture"))->text().toStdString();

  // Frame 3's picture on the screen against POV-Ray's own render of its scene.
  ASSERT_TRUE(Press(*player, "Right"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->ShownFrameNumber() == 1; }, 30000));
  ASSERT_TRUE(Press(*player, "Right"));
  ASSERT_TRUE(Press(*player, "Right"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->ShownFrameNumber() == 3; }, 30000));
  const suite::test_files::TempDir folder;
  const std::filesystem::path frame = folder.path() / "frame.pov";
  std::filesystem::copy_file(player->Engine().Series().frames[3].scene.toStdString(), frame);
  const suite::test_process::CommandResult render = suite::test_process::RunCommand(
      "cd '" + folder.path().string() + "' && povray +Iframe.pov +Oreference.png +FN +W160 +H120 -A -D -P +L" +
      VISTREL_EXAMPLES_DIR);
  ASSERT_EQ(render.status, 0) << render.output;
  const QImage reference =
      QImage(QString::fromStdString((folder.path() / "reference.png").string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(reference.size(), QSize(160, 120));
  auto* picture = player->findChild<QLabel*>(QStringLiteral("picture"));
  const QImage screen = Screen(*player);
  Keep(screen, "vistrel-player");
  // The whole screen: the main window and the player as openbox frames them.
  Keep(player->screen()->grabWindow(0).toImage(), "vistrel-player-screen");
  const QPoint at = picture->mapTo(player, QPoint(0, 0));
  int differing = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      if ((screen.pixel(at.x() + x, at.y() + y) & 0xffffff) != (reference.pixel(x, y) & 0xffffff)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "pixels of the picture that differ from POV-Ray's render, of 19200";
  EXPECT_EQ(player->findChild<QLabel*>(QStringLiteral("frameLabel"))->text(), "Frame 3 of 8, 0.750 s");

  // Space plays: over about three seconds at 4 frames a second the shown frame
  // moves on about 12 times (looping), counted as the window shows them; a
  // busy machine may show fewer, never more.
  int changes = 0;
  int last = player->ShownFrameNumber();
  ASSERT_TRUE(Press(*player, "space"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->Playing(); }, 30000));
  QElapsedTimer clock;
  clock.start();
  const int start = player->ShownFrameNumber();
  while (clock.elapsed() < 3000) {
    QTest::qWait(5);
    if (player->ShownFrameNumber() != last) {
      ++changes;
      last = player->ShownFrameNumber();
    }
  }
  // Where it is now is where the rate puts it, give or take a frame
  // (taken before the pause, which takes its time through the X server).
  const int shown = player->ShownFrameNumber();
  const double seconds = clock.elapsed() / 1000.0;
  Keep(Screen(*player), "vistrel-player-playing");
  ASSERT_TRUE(Press(*player, "space"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !player->Playing(); }, 30000));
  EXPECT_LE(changes, static_cast<int>(seconds * 4) + 1);
  EXPECT_GE(changes, 6) << "over " << seconds << " s";
  const int expected = (start + static_cast<int>(seconds * 4)) % 8;
  EXPECT_TRUE(std::abs(shown - expected) <= 1 || std::abs(shown - expected) == 7)
      << "shown " << shown << ", expected about " << expected;

  // Escape closes the player: its folder goes.
  const QString previewFolder = player->FolderInUse();
  ASSERT_TRUE(QFileInfo::exists(previewFolder));
  ASSERT_TRUE(Press(*player, "Escape"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !player->isVisible(); }, 30000));
  EXPECT_FALSE(QFileInfo::exists(previewFolder));
  EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(PlayerXvfbTest, AFrameThatFailsIsMarkedWithPovRaysLine) {
  // camera.pov with a typo at line 24 of the scene (and of every frame).
  const suite::test_files::TempDir folder;
  std::string text = suite::test_files::ReadFile(std::string(VISTREL_EXAMPLES_DIR) + "/camera.pov");
  text.replace(text.find("object { Pillar translate <-2"), 15, "object { Pilar ");
  suite::test_files::WriteFile(folder.path() / "typo.pov", text);
  int line = 1;
  for (std::size_t i = 0; i < text.find("object { Pilar "); ++i) line += text[i] == '\n';

  suite::qt::PreviewPlayer* player = PreviewMove((folder.path() / "typo.pov").string());
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(WaitFinished(*player));
  // Seen once with every core busy: no frame at all, the run over at once;
  // what the player said and the move it was given tell why.
  ASSERT_EQ(player->Engine().FailedCount(), 8)
      << player->findChild<QLabel*>(QStringLiteral("picture"))->text().toStdString() << " (frames "
      << Field(D::kFrameCount)->text().toStdString() << ", fps " << Field(D::kFps)->text().toStdString() << ", time "
      << Field(D::kTime)->text().toStdString() << ")";
  ASSERT_TRUE(Press(*player, "Right"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->ShownFrameNumber() == 1; }, 30000));
  // POV-Ray renders the frame in the player's folder, named by its own name.
  const QString scene = QFileInfo(player->Engine().Series().frames[1].scene).fileName();
  EXPECT_EQ(scene, "frame000001.pov");
  EXPECT_EQ(player->findChild<QLabel*>(QStringLiteral("noteLabel"))->text().toStdString(),
            QStringLiteral("POV-Ray could not render frame 1: File '%1' line %2: Parse Error: Expected 'object', "
                           "undeclared identifier 'Pilar' found instead\nMade by the move from the start "
                           "<0, 1.5, -7> to the stop <3,1.5,-6> (frames 0 to 7)")
                .arg(scene)
                .arg(line)
                .toStdString());
  const QImage screen = Screen(*player);
  Keep(screen, "vistrel-player-failed");
  // Every frame's red mark at the foot of the slider.
  auto* slider = player->findChild<QSlider*>(QStringLiteral("frameSlider"));
  const QPoint foot = slider->mapTo(player, QPoint(0, slider->height() - 2));
  int red = 0;
  for (int x = 0; x < slider->width(); ++x) red += screen.pixel(foot.x() + x, foot.y()) == qRgb(0xd0, 0x00, 0x00);
  EXPECT_GE(red, 8 * 3 - 2);  // 3 pixels a mark; the first and last may touch the edge
  ASSERT_TRUE(Press(*player, "Escape"));
}

}  // namespace
}  // namespace vistrel::ui
