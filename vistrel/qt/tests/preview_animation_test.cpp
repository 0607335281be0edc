// Render, Preview Animation on Qt's offscreen platform with the POV-Ray
// stand-in: when the command can run, what it writes where (the move as
// typed, into the player's temporary folder, the window's state untouched),
// what names a failed frame, and the offer after a change of the move.

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "camera_dialog.h"
#include "recording_prompts.h"
#include "suite/qt/dialog_units.h"
#include "suite/qt/preview_engine.h"
#include "suite/qt/preview_player.h"
#include "suite/testing/stand_in_renderer.h"
#include "suite/testing/test_files.h"

namespace vistrel::ui {
namespace {

using D = CameraDialog;
constexpr int kWaitMs = 60000;

constexpr const char* kScene = R"(#version 3.7;
camera {
  location <0, 1, -5>
  look_at <0, 1, 0>
  cam_angle <0, 0, 0>
}
sphere { 0, 1 pigment { color rgb 1 } }
)";

class PreviewAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_.show();
    dialog_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  }
  void TearDown() override { EXPECT_TRUE(prompts_.boxes.empty()) << prompts_.boxes.size() << " boxes"; }

  QLineEdit* Field(int number) { return dialog_.findChild<QLineEdit*>(suite::qt::ControlName(number)); }
  void TypeInto(int number, const QString& text) {
    QTest::mouseClick(Field(number), Qt::LeftButton);
    Field(number)->selectAll();
    QTest::keyClicks(Field(number), text);
  }
  void Open() {
    suite::test_files::WriteFile(scenes_.path() / "scene.pov", kScene);
    prompts_.openAnswers.push_back((scenes_.path() / "scene.pov").string());
    dialog_.Command(D::kCommandOpen)->trigger();
  }
  // A move of fps x time frames, the last stop field typed and not left.
  void TypeMove(const QString& fps, const QString& time) {
    TypeInto(D::kFps, fps);
    TypeInto(D::kTime, time);
    TypeInto(D::kStopLocation, QStringLiteral("<4,1,-5>"));
    QTest::keyClick(Field(D::kStopLocation), Qt::Key_Tab);
    TypeInto(D::kStopLookAt, QStringLiteral("<0,1,0>"));
    QTest::keyClick(Field(D::kStopLookAt), Qt::Key_Tab);
    TypeInto(D::kAngleStop, QStringLiteral("<0,30,0>"));
  }
  QAction* Preview() { return dialog_.Command(D::kCommandPreviewAnimation); }
  bool WaitFinished() {
    suite::qt::PreviewEngine& engine = dialog_.Player()->Engine();
    QSignalSpy finished(&engine, &suite::qt::PreviewEngine::Finished);
    return !engine.Running() || finished.wait(kWaitMs);
  }

  suite::test_qt::StandInRenderer standIn_;  // before the dialog: it looks for POV-Ray as it starts
  suite::test_files::TempDir scenes_;
  RecordingPrompts prompts_;
  std::unique_ptr<CameraDialog> window_ = std::make_unique<CameraDialog>(prompts_);
  CameraDialog& dialog_ = *window_;  // until a test ends the window
};

TEST_F(PreviewAnimationTest, IsInTheRenderMenuGrayedWithoutAScenePovRayOrFrameCount) {
  EXPECT_EQ(Preview()->text(), "&Preview Animation");
  EXPECT_EQ(Preview()->shortcut().toString(), "Ctrl+P");
  EXPECT_FALSE(Preview()->isEnabled());  // no scene
  Open();
  EXPECT_FALSE(Preview()->isEnabled());  // no frame count
  TypeInto(D::kFps, QStringLiteral("4"));
  TypeInto(D::kTime, QStringLiteral("0.1"));  // 0 frames
  EXPECT_FALSE(Preview()->isEnabled());
  TypeInto(D::kTime, QStringLiteral("2"));
  EXPECT_TRUE(Preview()->isEnabled());
  {
    const QByteArray path = qgetenv("PATH");
    const suite::test_files::TempDir empty;
    qputenv("PATH", QByteArray::fromStdString(empty.path().string()));
    dialog_.Command(D::kCommandRenderCurrent)->trigger();  // looks for POV-Ray again
    EXPECT_FALSE(Preview()->isEnabled());
    qputenv("PATH", path);
  }
  QTest::keyClick(&dialog_, Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(Preview()->isEnabled());
  ASSERT_NE(dialog_.Player(), nullptr);  // Ctrl+P opened it
  EXPECT_EQ(prompts_.boxes.size(), 0u);
}

TEST_F(PreviewAnimationTest, PreviewsTheMoveAsTypedInATemporaryFolderLeavingTheWindowAsItWas) {
  Open();
  TypeMove(QStringLiteral("4"), QStringLiteral("2"));
  const std::string stopAngle = Field(D::kAngleStop)->text().toStdString();
  QTest::keyClick(&dialog_, Qt::Key_P, Qt::ControlModifier);
  suite::qt::PreviewPlayer* player = dialog_.Player();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->isVisible());
  EXPECT_EQ(player->windowTitle(), "Preview Animation");
  ASSERT_TRUE(WaitFinished());
  const suite::qt::PreviewEngine& engine = player->Engine();
  ASSERT_EQ(engine.Frames().size(), 8);
  EXPECT_EQ(engine.RenderedCount(), 8);
  EXPECT_EQ(engine.Series().firstFrameNumber, 0);
  EXPECT_EQ(engine.Series().framesPerSecond, 4);
  EXPECT_EQ(engine.Series().libraryFolder, QString::fromStdString(scenes_.path().string()));
  const QString folder = player->FolderInUse();
  EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir(QDir::tempPath()).absolutePath());
  EXPECT_EQ(engine.Series().frames.front().scene, folder + "/frame000000.pov");
  EXPECT_EQ(engine.Series().frames.back().scene, folder + "/frame000007.pov");
  // The last frame is at the stop, the marker made a rotate with the stop angle.
  const std::string last = suite::test_files::ReadFile(engine.Series().frames.back().scene.toStdString());
  EXPECT_NE(last.find("location <4"), std::string::npos) << last;
  EXPECT_NE(last.find("rotate <0"), std::string::npos) << last;
  EXPECT_EQ(player->findChild<QLabel*>(QStringLiteral("frameLabel"))->text(), "Frame 0 of 8, 0.000 s");

  // The user's folder holds its scene alone; the window's fields are as typed.
  EXPECT_EQ(suite::test_files::ListFolder(scenes_.path()), std::vector<std::string>{"scene.pov"});
  EXPECT_EQ(Field(D::kStopLocation)->text(), "<4,1,-5>");
  EXPECT_EQ(Field(D::kAngleStop)->text().toStdString(), stopAngle);
  EXPECT_EQ(dialog_.State().fields.startLocation, "<0, 1, -5>");
  EXPECT_EQ(dialog_.State().acceptedStopAngle, "<0,30,0>");  // the field being edited was accepted

  // What made a frame, beside POV-Ray's error.
  EXPECT_EQ(engine.Series().describe(3, 0), "the move from the start <0, 1, -5> to the stop <4,1,-5> (frames 0 to 7)");
}

TEST_F(PreviewAnimationTest, AChangeOfTheMoveOffersToRenderAgain) {
  Open();
  TypeMove(QStringLiteral("4"), QStringLiteral("1"));
  QTest::keyClick(&dialog_, Qt::Key_P, Qt::ControlModifier);
  ASSERT_NE(dialog_.Player(), nullptr);
  ASSERT_TRUE(WaitFinished());
  auto* offer = dialog_.Player()->findChild<QWidget*>(QStringLiteral("offer"));
  EXPECT_FALSE(offer->isVisible());
  TypeInto(D::kSeriesPrefix, QStringLiteral("shot"));  // no part of the move
  EXPECT_FALSE(offer->isVisible());
  TypeInto(D::kTime, QStringLiteral("2"));
  EXPECT_TRUE(offer->isVisible());
  Preview()->trigger();  // the player is the active window now
  EXPECT_FALSE(offer->isVisible());
  ASSERT_TRUE(WaitFinished());
  EXPECT_EQ(dialog_.Player()->Engine().Frames().size(), 8);
}

// Through a via point, a failed frame is put down to the leg it lies on.
TEST_F(PreviewAnimationTest, AFrameOfAViaPathNamesItsLeg) {
  Open();
  TypeInto(D::kFps, QStringLiteral("4"));
  TypeInto(D::kTime, QStringLiteral("2"));
  QTest::mouseClick(dialog_.findChild<QCheckBox*>(suite::qt::ControlName(D::kMultiCamera)), Qt::LeftButton);
  TypeInto(D::kStopLocation, QStringLiteral("<2,1,-5>"));
  TypeInto(D::kStopLookAt, QStringLiteral("<0,1,0>"));
  TypeInto(D::kAngleStop, QStringLiteral("<0,0,0>"));
  QTest::mouseClick(dialog_.findChild<QPushButton*>(suite::qt::ControlName(D::kAddVia)), Qt::LeftButton);
  TypeMove(QStringLiteral("4"), QStringLiteral("2"));
  QTest::keyClick(&dialog_, Qt::Key_P, Qt::ControlModifier);
  ASSERT_NE(dialog_.Player(), nullptr);
  ASSERT_TRUE(WaitFinished());
  const suite::qt::PreviewSeries& series = dialog_.Player()->Engine().Series();
  ASSERT_EQ(series.frames.size(), 8);
  // The legs are 2 and 2 long: frames 0 to 2 on the first, 4 to 7 on the second.
  EXPECT_EQ(series.describe(0, 0), "the leg from the start <0, 1, -5> to via point 1 <2,1,-5> (frames 0 to 7)");
  EXPECT_EQ(series.describe(2, 0), "the leg from the start <0, 1, -5> to via point 1 <2,1,-5> (frames 0 to 7)");
  EXPECT_EQ(series.describe(5, 9), "the leg from via point 1 <2,1,-5> to the stop <4,1,-5> (frames 0 to 7)");
}

// vistrel's window ends when the program quits (camera_app.cpp): the player
// goes with it, its renders ended and its folder removed.
TEST_F(PreviewAnimationTest, TheWindowsEndEndsTheRendersAndRemovesTheFolder) {
  standIn_.SetMode(suite::test_qt::StandInMode::Sleep);
  Open();
  TypeMove(QStringLiteral("4"), QStringLiteral("1"));
  QTest::keyClick(&dialog_, Qt::Key_P, Qt::ControlModifier);
  ASSERT_NE(dialog_.Player(), nullptr);
  const QString folder = dialog_.Player()->FolderInUse();
  ASSERT_TRUE(QFileInfo::exists(folder));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::string log = standIn_.Log();
        // Every process the run starts at once has started.
        return std::count(log.begin(), log.end(), '\n') == dialog_.Player()->Engine().Jobs();
      },
      kWaitMs));
  const std::string log = standIn_.Log();
  window_.reset();
  EXPECT_FALSE(QFileInfo::exists(folder));
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    const pid_t pid = static_cast<pid_t>(std::stol(line));
    EXPECT_NE(::kill(pid, 0), 0) << "POV-Ray " << pid << " still runs";
  }
}

TEST_F(PreviewAnimationTest, AMoveThatCannotBeWrittenSaysWhyInThePlayer) {
  Open();
  TypeInto(D::kFps, QStringLiteral("4"));
  TypeInto(D::kTime, QStringLiteral("1"));
  QTest::keyClick(&dialog_, Qt::Key_P, Qt::ControlModifier);
  ASSERT_NE(dialog_.Player(), nullptr);
  EXPECT_EQ(dialog_.Player()->findChild<QLabel*>(QStringLiteral("picture"))->text().left(12), "No preview: ");
  EXPECT_TRUE(dialog_.Player()->FolderInUse().isEmpty());
}

}  // namespace
}  // namespace vistrel::ui
