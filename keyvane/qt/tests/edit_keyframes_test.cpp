// The Edit menu: Change Keyframe, Delete Keyframe, Undo and Redo, driven
// through the real event queue (menu commands, the Delete key, Ctrl+Z).

#include <QAction>

#include "window_fixture.h"

namespace keyvane::ui {
namespace {

using Strings = std::vector<std::string>;

// Unscoped, so a row passes as a plain number both to PickVariable and to the lookup in
// document_.variables; the two share the order in which the scene declares its names.
enum Row { kPos = 0, kTitle = 1, kSpeed = 2 };  // the variables of kThreeKindsScene

class EditTest : public WindowTest {
 protected:
  // The base fixture comes first because OpenScene needs its window; after this each test has
  // three variables and none of them picked.
  void SetUp() override {
    WindowTest::SetUp();
    OpenScene();
  }

  // at() throws for a row the scene did not yield, so a failed open ends the test instead of
  // reading past the vector.
  const AnimVariable& Variable(Row row) const { return document_.variables.at(row); }

  // Types straight into the fields, while the steps given to Change clear a field first, because
  // that dialog opens filled with the selected keyframe.
  void AddFloat(const char* frame, const char* value) {
    Add([&](InsertKeyframeDialog& dialog) {
      TypeInto(dialog, InsertKeyframeDialog::kFrame, frame);
      TypeInto(dialog, InsertKeyframeDialog::kFloatText, value);
      PressOk(dialog);
    });
  }

  // Change Keyframe from the menu, with `steps` on its dialog.
  void Change(const std::function<void(InsertKeyframeDialog&)>& steps) {
    // The trigger is handed over as a function because the menu command opens a modal dialog; the
    // steps have to run while it is up.
    OnModal<InsertKeyframeDialog>([this] { Trigger(AnimDialog::kCommandChangeKeyframe); }, steps);
  }

  // A shortcut typed in the keyframe list, where the focus is after a pick.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    FocusOn(AnimDialog::kKeyframeList);
    // The key goes to whatever holds the focus, as a typed one would, so the shortcut is tested
    // together with its routing.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }

  bool Enabled(int command) const { return window_->Command(command)->isEnabled(); }
};

TEST_F(EditTest, ChangeKeyframeOpensTheDialogFilledAndANewFrameMovesTheKeyframe) {
  PickVariable(kSpeed);
  // The added keyframe becomes the selected one, so Change opens on frame 63 without a
  // PickKeyframe.
  AddFloat("63", "700");
  Change([](InsertKeyframeDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Change Keyframe");
    EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kFrame)->text(), "63");
    EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kFloatText)->text(), "700");
    DialogField(dialog, InsertKeyframeDialog::kFrame)->clear();
    TypeInto(dialog, InsertKeyframeDialog::kFrame, "40");
    DialogField(dialog, InsertKeyframeDialog::kFloatText)->clear();
    TypeInto(dialog, InsertKeyframeDialog::kFloatText, "70");
    PressOk(dialog);
  });
  // Two frames, not three: the keyframe is moved from 63 to 40 and leaves nothing behind.
  EXPECT_EQ(Variable(kSpeed).keyFrames, (Strings{"1", "40"}));
  EXPECT_EQ(Variable(kSpeed).keyValues, (Strings{"2", "70"}));
  EXPECT_EQ(KeyframeListShown(), (Strings{"1", "40"}));
  EXPECT_EQ(Text(AnimDialog::kFloatText), "70");
}

TEST_F(EditTest, AVectorIsFilledComponentByComponent) {
  PickVariable(kPos);
  // Picking Pos selects its keyframe at frame 1, whose text <1, 2.5, -3> is split into the three
  // fields.
  Change([](InsertKeyframeDialog& dialog) {
    EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kX)->text(), "1");
    EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kY)->text(), "2.5");
    EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kZ)->text(), "-3");
    PressCancel(dialog);
  });
  EXPECT_EQ(Variable(kPos).keyValues, Strings{"<1, 2.5, -3>"});
  // Neither opening the scene, picking a variable nor cancelling the dialog counts as a step of
  // Undo.
  EXPECT_FALSE(Enabled(AnimDialog::kCommandUndo));
}

TEST_F(EditTest, FrameOnesValueChangesButItsFrameIsGrayedAndItCannotBeDeleted) {
  PickVariable(kSpeed);
  // The pick selects frame 1, the keyframe that must stay, so the command is gray from the start.
  EXPECT_FALSE(Enabled(AnimDialog::kCommandDeleteKeyframe));
  Change([](InsertKeyframeDialog& dialog) {
    EXPECT_FALSE(DialogField(dialog, InsertKeyframeDialog::kFrame)->isEnabled());
    DialogField(dialog, InsertKeyframeDialog::kFloatText)->clear();
    TypeInto(dialog, InsertKeyframeDialog::kFloatText, "0");
    PressOk(dialog);
  });
  EXPECT_EQ(Variable(kSpeed).keyFrames, Strings{"1"});
  EXPECT_EQ(Variable(kSpeed).keyValues, Strings{"0"});
  EXPECT_EQ(Text(AnimDialog::kFloatText), "0");
  FocusOn(AnimDialog::kKeyframeList);
  // The key is pressed with the list focused, where it would delete any later keyframe; frame 1
  // has to survive it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  EXPECT_EQ(Variable(kSpeed).keyFrames, Strings{"1"});
}

TEST_F(EditTest, AMoveOntoAnotherKeyframeIsRefused) {
  PickVariable(kSpeed);
  AddFloat("10", "5");
  AddFloat("20", "6");
  // Frame 20, added last, is the one selected, so typing 10 aims it at the keyframe before it.
  Change([](InsertKeyframeDialog& dialog) {
    DialogField(dialog, InsertKeyframeDialog::kFrame)->clear();
    TypeInto(dialog, InsertKeyframeDialog::kFrame, "10");
    PressOk(dialog);
  });
  ExpectBoxes({Box("Frame 10 is a keyframe already.", "Keyframe Error", BoxIcon::Exclamation)});
  // All three keyframes remain: the refusal neither merges the two nor drops the one being moved.
  EXPECT_EQ(Variable(kSpeed).keyFrames, (Strings{"1", "10", "20"}));
}

TEST_F(EditTest, TheDeleteKeyInTheKeyframeListDeletesTheSelectedKeyframe) {
  PickVariable(kSpeed);
  AddFloat("10", "5");
  AddFloat("20", "6");
  // Rows count from 0, so row 1 of 1, 10, 20 is frame 10.
  PickKeyframe(1);
  FocusOn(AnimDialog::kKeyframeList);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  EXPECT_EQ(Variable(kSpeed).keyFrames, (Strings{"1", "20"}));
  EXPECT_EQ(KeyframeListShown(), (Strings{"1", "20"}));
  // With row 1 gone the selection falls back to row 0, and the value field follows it to frame 1's
  // 2.
  EXPECT_EQ(window_->KeyframeIndex(), 0);
  EXPECT_EQ(Text(AnimDialog::kFloatText), "2");
  // Delete elsewhere is the field's own key.
  FocusOn(AnimDialog::kSeconds);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  EXPECT_EQ(Variable(kSpeed).keyFrames, (Strings{"1", "20"}));
}

TEST_F(EditTest, UndoAndRedoStepThroughEveryChangeAndTheWindowFollows) {
  PickVariable(kSpeed);
  AddFloat("10", "5");                        // 1
  Trigger(AnimDialog::kCommandMotionSmooth);  // 2
  // Going to Pos and back is no step: below, three undos take back exactly the three numbered
  // changes.
  PickVariable(kPos);
  PickVariable(kSpeed);
  PickKeyframe(1);
  Trigger(AnimDialog::kCommandDeleteKeyframe);  // 3
  EXPECT_EQ(Variable(kSpeed).keyFrames, Strings{"1"});
  // Another variable is shown on purpose, so the undo has to bring Speed back into view and not
  // only change the document.
  PickVariable(kPos);
  Press(Qt::Key_Z, Qt::ControlModifier);  // undoes 3: Speed shown again
  EXPECT_EQ(Variable(kSpeed).keyFrames, (Strings{"1", "10"}));
  EXPECT_EQ(VariableListShown().size(), 3u);
  EXPECT_EQ(window_->KindLabel(), "Float");
  EXPECT_EQ(KeyframeListShown(), (Strings{"1", "10"}));
  Press(Qt::Key_Z, Qt::ControlModifier);  // undoes 2
  EXPECT_EQ(Variable(kSpeed).motion, Motion::Linear);
  EXPECT_TRUE(window_->Command(AnimDialog::kCommandMotionLinear)->isChecked());
  Press(Qt::Key_Z, Qt::ControlModifier);  // undoes 1
  EXPECT_EQ(KeyframeListShown(), Strings{"1"});
  EXPECT_FALSE(Enabled(AnimDialog::kCommandUndo));
  Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // redoes 1
  EXPECT_EQ(KeyframeListShown(), (Strings{"1", "10"}));
  Press(Qt::Key_Y, Qt::ControlModifier);  // redoes 2
  EXPECT_EQ(Variable(kSpeed).motion, Motion::Smooth);
  EXPECT_TRUE(window_->Command(AnimDialog::kCommandMotionSmooth)->isChecked());
  // The deletion, step 3, is still waiting to be redone.
  EXPECT_TRUE(Enabled(AnimDialog::kCommandRedo));
  AddFloat("30", "1");  // a new change drops the step undone
  EXPECT_FALSE(Enabled(AnimDialog::kCommandRedo));
  // Frame 10 is kept, since its deletion was undone and can no longer be redone.
  EXPECT_EQ(Variable(kSpeed).keyFrames, (Strings{"1", "10", "30"}));
}

}  // namespace
}  // namespace keyvane::ui
