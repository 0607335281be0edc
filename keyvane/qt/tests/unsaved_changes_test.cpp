// No work lost: every way out of the window, Close and Open ask "Save
// changes to NAME?" while keyframes, motions or the animation base are
// unsaved, and the title marks them.

#include <QAction>

#include <keyvane/project_file.h>
#include <keyvane/window.h>

#include "window_fixture.h"

namespace keyvane::ui {
namespace {

using Strings = std::vector<std::string>;

// Holds the name of the file that OpenScene writes. The tests compare it as a list of one, so a
// question asked twice fails too.
constexpr const char* kQuestion = "Save changes to scene.pov?";

// Starts each test with a scene open and nothing changed yet. Opening it already used one file
// dialog, which counts in prompts_.fileDialogs.
class UnsavedTest : public WindowTest {
 protected:
  // The base class has to build the window first, because OpenScene triggers a command on it.
  void SetUp() override {
    WindowTest::SetUp();
    OpenScene();
  }

  // Adds the Float keyframe 63 = 700 to Speed.
  void AddKeyframe() {
    // Row 2 of the list is also index 2 in document_.variables. That variable already has keyframe
    // 1, so the tests expect "1" and "63" afterwards.
    PickVariable(2);
    Add([](InsertKeyframeDialog& dialog) {
      TypeInto(dialog, InsertKeyframeDialog::kFrame, "63");
      TypeInto(dialog, InsertKeyframeDialog::kFloatText, "700");
      PressOk(dialog);
    });
  }
};

// One way to leave the window. The keyboard ways ignore the window passed in and send their key to
// the widget that has the focus.
struct WayOut {
  const char* name;
  std::function<void(AnimDialog&)> leave;
};

// Adds only the parameter interface, since UnsavedTest already brings testing::Test and
// TestWithParam would bring it a second time.
class WayOutTest : public UnsavedTest, public testing::WithParamInterface<WayOut> {};

TEST_P(WayOutTest, AsksAndCancelKeepsEverythingAndDiscardEnds) {
  AddKeyframe();
  // One answer for each of the two attempts to leave. TearDown reports an answer left over, so
  // both attempts have to ask.
  prompts_.questionAnswers = {Answer::Cancel, Answer::Discard};
  // The keyboard ways need a focused widget, as QApplication::focusWidget() is null without one.
  // The focus is set again before the second attempt for the same reason.
  FocusOn(AnimDialog::kSeconds);
  GetParam().leave(*window_);
  EXPECT_EQ(prompts_.TakeQuestions(), Strings{kQuestion});
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(document_.variables.at(2).keyFrames, (Strings{"1", "63"}));
  EXPECT_EQ(window_->windowTitle(), "Keyvane - scene.pov*");
  FocusOn(AnimDialog::kSeconds);
  GetParam().leave(*window_);
  // TakeQuestions emptied the list after the first attempt, so this sees only the second question.
  EXPECT_EQ(prompts_.TakeQuestions(), Strings{kQuestion});
  EXPECT_FALSE(window_->isVisible());
}

// Ctrl+Q and Escape go to the seconds field, not to the window, so they also show that an input
// field does not swallow them.
INSTANTIATE_TEST_SUITE_P(
    Ways, WayOutTest,
    testing::Values(WayOut{"Exit", [](AnimDialog& window) { window.Command(AnimDialog::kCommandExit)->trigger(); }},
                    WayOut{"CtrlQ",
                           [](AnimDialog&) {
                             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
                           }},
                    WayOut{"Escape", [](AnimDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
                    WayOut{"CloseBox", [](AnimDialog& window) { window.close(); }}),
    CaseName());

TEST_F(UnsavedTest, SaveAsksForAProjectNameSavesAndThenEnds) {
  AddKeyframe();
  prompts_.questionAnswers = {Answer::Save};
  const std::string project = dir_ / "work.kvd";
  prompts_.saveAnswers = {project};
  FocusOn(AnimDialog::kSeconds);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(prompts_.TakeQuestions(), Strings{kQuestion});
  // The first dialog is the one that opened the scene in SetUp; the second, at index 1, asks for
  // the project's name.
  ASSERT_EQ(prompts_.fileDialogs.size(), 2u);
  EXPECT_EQ(prompts_.fileDialogs[1].filters.size(), 1u);
  EXPECT_EQ(prompts_.fileDialogs[1].filters[0].pattern, "*.kvd");
  EXPECT_FALSE(window_->isVisible());
  AnimDocument reread;
  // Reads the file into a fresh document, so the keyframes checked below come from the disk and
  // not from the window's memory.
  HeadlessWindow headless(reread);
  ASSERT_TRUE(ReadProjectFile(reread, project, headless));
  EXPECT_EQ(reread.variables.at(2).keyFrames, (Strings{"1", "63"}));
}

TEST_F(UnsavedTest, ASaveThatIsCancelledKeepsTheWindowOpen) {
  AddKeyframe();
  prompts_.questionAnswers = {Answer::Save};
  // The empty name cancels the file dialog after the user chose Save. Nothing was saved then, so
  // Close has to be given up as well.
  prompts_.saveAnswers = {""};
  Trigger(AnimDialog::kCommandClose);
  EXPECT_EQ(prompts_.TakeQuestions(), Strings{kQuestion});
  EXPECT_EQ(window_->OpenState(), "OPEN");
  EXPECT_EQ(document_.variables.at(2).keyFrames, (Strings{"1", "63"}));
}

// A project opened is saved where it lies, without a question for its name;
// the mark goes with the save and comes back with the next change.
TEST_F(UnsavedTest, AProjectIsSavedInPlaceAndTheMarkFollows) {
  AddKeyframe();
  const std::string project = dir_ / "work.kvd";
  prompts_.questionAnswers = {Answer::Save};
  prompts_.saveAnswers = {project};
  Trigger(AnimDialog::kCommandClose);
  EXPECT_EQ(prompts_.TakeQuestions(), Strings{kQuestion});
  EXPECT_EQ(window_->OpenState(), "CLOSED");
  EXPECT_EQ(window_->windowTitle(), "Keyvane - scene.pov");
  // The project was just saved and closed, so opening it asks nothing; no answer is queued for a
  // question here.
  Open(project);
  EXPECT_EQ(window_->windowTitle(), "Keyvane - work.kvd");
  PickVariable(2);
  Trigger(AnimDialog::kCommandMotionEase);
  EXPECT_EQ(window_->windowTitle(), "Keyvane - work.kvd*");
  Trigger(AnimDialog::kCommandUndo);
  EXPECT_EQ(window_->windowTitle(), "Keyvane - work.kvd") << "undone back to what was saved";
  Trigger(AnimDialog::kCommandRedo);
  EXPECT_EQ(window_->windowTitle(), "Keyvane - work.kvd*");
  // Counted before Close, so the later comparison shows that saving in place opened no further
  // dialog. One would also fail in RecordingPrompts, as no save answer is queued.
  const std::size_t dialogs = prompts_.fileDialogs.size();
  prompts_.questionAnswers = {Answer::Save};
  Trigger(AnimDialog::kCommandClose);
  EXPECT_EQ(prompts_.TakeQuestions(), Strings{"Save changes to work.kvd?"});
  EXPECT_EQ(prompts_.fileDialogs.size(), dialogs) << "no name was asked for";
  // Opening the project again reads back both saves: keyframe 63 from the first and the Ease
  // motion from the second.
  Open(project);
  EXPECT_EQ(document_.variables.at(2).keyFrames, (Strings{"1", "63"}));
  EXPECT_EQ(document_.variables.at(2).motion, Motion::Ease);
}

TEST_F(UnsavedTest, TheAnimationBaseCountsAndNothingUnsavedAsksNothing) {
  FocusOn(AnimDialog::kFramesPerSecond);
  Retype(AnimDialog::kFramesPerSecond, "25");
  FocusOn(AnimDialog::kSeconds);
  EXPECT_EQ(window_->windowTitle(), "Keyvane - scene.pov*");
  // Typing the value 0 again takes the mark away, so the mark depends on the difference from what
  // was opened, not on whether a field was ever edited.
  Retype(AnimDialog::kFramesPerSecond, "0");
  FocusOn(AnimDialog::kFramesPerSecond);
  EXPECT_EQ(window_->windowTitle(), "Keyvane - scene.pov");
  // No answer is queued, so any question would be reported as a failure by RecordingPrompts::Ask.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
}

}  // namespace
}  // namespace keyvane::ui
