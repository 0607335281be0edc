// Motion, Preview Animation on the offscreen platform, with the stand-in
// renderer: every change of what the series writes (and nothing else) makes
// the open player offer to render again, and Ctrl+P again renders anew.

#include <QAction>
#include <QSignalSpy>

#include <functional>

#include "lid_scene.h"
#include "suite/qt/preview_engine.h"
#include "suite/qt/preview_player.h"
#include "suite/testing/stand_in_renderer.h"
#include "window_fixture.h"

namespace keyvane::ui {
namespace {

struct ChangeCase {
  const char* name;
  bool offers;  // whether the player offers to render again
  std::function<void(class PreviewWindowTest&)> change;
};

class PreviewWindowTest : public WindowTest, public testing::WithParamInterface<ChangeCase> {
 public:
  // Opens the lid scene, keys LidAngle 6 to 80 through Add, sets 6 frames
  // and opens the player; returns once its frames are rendered.
  void OpenAndPreview() {
    dir_.Write("lidcolors.inc", kLidColours);
    OpenScene(kLidScene);
    PickVariable(0);
    AddKey("6", "80");
    SetFrames("12", "0.5");
    ASSERT_EQ(document_.frameCount, 6u);
    Trigger(AnimDialog::kCommandPreview);
    ASSERT_NE(window_->Player(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Player()->Engine().RenderedCount() == 6; }, 60000));
    ASSERT_FALSE(Offered());
    // The player took the activation; the changes are made in the main window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_->Player()));
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window_.get(); }));
  }
  void AddKey(const char* frame, const char* value) {
    Add([&](InsertKeyframeDialog& dialog) {
      TypeInto(dialog, InsertKeyframeDialog::kFrame, frame);
      TypeInto(dialog, InsertKeyframeDialog::kFloatText, value);
      PressOk(dialog);
    });
  }
  bool Offered() const { return window_->Player()->findChild<QWidget*>(QStringLiteral("offer"))->isVisible(); }

  using WindowTest::PickKeyframe;
  using WindowTest::PickVariable;
  using WindowTest::SetFrames;
  using WindowTest::Trigger;
  TempDir& Dir() { return dir_; }
  RecordingPrompts& Prompts() { return prompts_; }
  AnimDocument& Document() { return document_; }

  suite::test_qt::StandInRenderer standIn;
};

TEST_P(PreviewWindowTest, TheOpenPlayerOffersToRenderAgainAfterAChange) {
  OpenAndPreview();
  if (HasFatalFailure()) return;
  GetParam().change(*this);
  EXPECT_EQ(Offered(), GetParam().offers);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PreviewWindowTest,
    testing::Values(
        ChangeCase{"AKeyAdded", true, [](PreviewWindowTest& t) { t.AddKey("3", "40"); }},
        ChangeCase{"AKeyDeleted", true,
                   [](PreviewWindowTest& t) {
                     t.PickKeyframe(1);
                     t.Trigger(AnimDialog::kCommandDeleteKeyframe);
                   }},
        ChangeCase{"AMotion", true, [](PreviewWindowTest& t) { t.Trigger(AnimDialog::kCommandMotionEase); }},
        ChangeCase{"TheFrameCount", true, [](PreviewWindowTest& t) { t.SetFrames("12", "1"); }},
        ChangeCase{"TheRateAlone", true, [](PreviewWindowTest& t) { t.SetFrames("24", "0.25"); }},
        ChangeCase{"Undo", true, [](PreviewWindowTest& t) { t.Trigger(AnimDialog::kCommandUndo); }},
        ChangeCase{"AnotherScene", true,
                   [](PreviewWindowTest& t) {
                     t.Prompts().questionAnswers.push_back(Answer::Discard);
                     t.Trigger(AnimDialog::kCommandClose);
                     t.Prompts().openAnswers.push_back(
                         t.Dir().Write("other.pov", "#declare R = 1;\nsphere { 0, R }\n"));
                     t.Trigger(AnimDialog::kCommandOpen);
                   }},
        ChangeCase{"AKeyframePicked", false, [](PreviewWindowTest& t) { t.PickKeyframe(0); }},
        ChangeCase{"TheSameFramesTypedAgain", false, [](PreviewWindowTest& t) { t.SetFrames("12", "0.5"); }}),
    CaseName());

// Ctrl+P with the player open renders anew: the offer goes, a new folder
// holds the series as it stands.
TEST_F(PreviewWindowTest, PreviewAgainRendersTheSeriesAsItStandsNow) {
  OpenAndPreview();
  if (HasFatalFailure()) return;
  const QString first = window_->Player()->FolderInUse();
  AddKey("3", "40");
  ASSERT_TRUE(Offered());
  Trigger(AnimDialog::kCommandPreview);
  EXPECT_FALSE(Offered());
  EXPECT_NE(window_->Player()->FolderInUse(), first);
  EXPECT_FALSE(QDir(first).exists());
  EXPECT_NE(
      ReadFile(window_->Player()->FolderInUse().toStdString() + "/scene000003.pov").find("#declare LidAngle = 40"),
      std::string::npos);
}

}  // namespace
}  // namespace keyvane::ui
