// Add through the real Insert Keyframe dialog, for each kind.

#include <QLabel>

#include "window_fixture.h"

namespace keyvane::ui {
namespace {

using Strings = std::vector<std::string>;

// The values are positions in document_.variables, used both to pick a variable and to read it
// back, so they must follow the order there.
enum Row { kPos = 0, kTitle = 1, kSpeed = 2 };  // the variables of kThreeKindsScene

struct Typed {
  int number;
  const char* text;
};

// Opens the scene before each test and leaves picking a variable to the test, since the kind of
// the variable decides which edits the dialog enables.
class AddTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    OpenScene();
  }

  const AnimVariable& Variable(Row row) const { return document_.variables.at(row); }

  // Types the texts into the dialog and presses OK.
  void AddTyped(const std::vector<Typed>& typed) {
    Add([&](InsertKeyframeDialog& dialog) {
      for (const Typed& field : typed) {
        TypeInto(dialog, field.number, field.text);
      }
      PressOk(dialog);
    });
  }
};

// An entry the dialog must turn down. The row settles the kind, and a field left out of typed
// stays empty, which is often the very thing under test.
struct RefusedCase {
  const char* name;
  Row row;
  std::vector<Typed> typed;
  const char* message;
  const char* title;
};

class RefusedAddTest : public AddTest, public testing::WithParamInterface<RefusedCase> {};

// Checks a refusal in two stages: while the dialog is open, for the box and the surviving texts,
// then after Cancel, for the variable and the window. On an error accept() returns before it
// reaches QDialog::accept(), which is why the dialog is still visible after OK.
TEST_P(RefusedAddTest, KeepsTheDialogOpenWithTheTextsAndChangesNothing) {
  const RefusedCase& refused = GetParam();
  PickVariable(refused.row);
  const std::string kind = window_->KindLabel();
  Add([&](InsertKeyframeDialog& dialog) {
    for (const Typed& field : refused.typed) {
      TypeInto(dialog, field.number, field.text);
    }
    PressOk(dialog);
    ExpectBoxes({Box(refused.message, refused.title, BoxIcon::Exclamation)});
    EXPECT_TRUE(dialog.isVisible());
    for (const Typed& field : refused.typed) {
      EXPECT_EQ(DialogField(dialog, field.number)->text(), field.text);
    }
    PressCancel(dialog);
  });
  // The scene gives the variable one keyframe, at frame 1; an entry that slipped through would
  // show as a second frame, value or list entry.
  EXPECT_EQ(Variable(refused.row).keyFrames, Strings{"1"});
  EXPECT_EQ(Variable(refused.row).keyValues.size(), 1u);
  EXPECT_EQ(KeyframeListShown(), Strings{"1"});
  EXPECT_EQ(window_->KindLabel(), kind);
}

constexpr int kFrame = InsertKeyframeDialog::kFrame;

// A value that reads as a number must be finite: 1e39 is beyond a 32-bit float, whose greatest
// value is about 3.4e38, and 1e400 is beyond a double, which ends near 1.8e308. Texts that are no
// numbers are another matter: the accepted cases below include a and clock*2.
INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedAddTest,
    testing::Values(
        RefusedCase{
            "VectorWithoutFrame", kPos, {{InsertKeyframeDialog::kX, "1"}}, "Please enter a keyframe", "Keyframe Error"},
        RefusedCase{"FloatWithoutFrame",
                    kSpeed,
                    {{InsertKeyframeDialog::kFloatText, "3"}},
                    "Please enter a keyframe",
                    "Keyframe Error"},
        RefusedCase{"VectorWithoutY",
                    kPos,
                    {{kFrame, "5"}, {InsertKeyframeDialog::kX, "1"}, {InsertKeyframeDialog::kZ, "3"}},
                    "Fill all Vector fields or choose cancel",
                    "Field Error"},
        RefusedCase{"EmptyString", kTitle, {{kFrame, "5"}}, "Missing leading quotes", "Field Error"},
        RefusedCase{"StringWithoutQuotes",
                    kTitle,
                    {{kFrame, "5"}, {InsertKeyframeDialog::kStringText, "abc"}},
                    "Missing leading quotes",
                    "Field Error"},
        RefusedCase{"StringWithoutTrailingQuote",
                    kTitle,
                    {{kFrame, "5"}, {InsertKeyframeDialog::kStringText, "\"abc"}},
                    "Missing trailing quotes",
                    "Field Error"},
        RefusedCase{"EmptyFloat", kSpeed, {{kFrame, "5"}}, "Enter a value for Float or cancel.", "Field Error"},
        RefusedCase{"VectorNotFinite",
                    kPos,
                    {{kFrame, "5"},
                     {InsertKeyframeDialog::kX, "1e39"},
                     {InsertKeyframeDialog::kY, "nan"},
                     {InsertKeyframeDialog::kZ, "inf"}},
                    "Fill all Vector fields or choose cancel",
                    "Field Error"},
        RefusedCase{"FloatBeyondRange",
                    kSpeed,
                    {{kFrame, "5"}, {InsertKeyframeDialog::kFloatText, "1e400"}},
                    "Enter a value for Float or cancel.",
                    "Field Error"}),
    CaseName());

// An entry that must be stored, at frame 25. The stored text and the fields shown can differ: an x
// typed as 1.0 between blanks keeps its blanks in the variable but is shown as 1.
struct AcceptedCase {
  const char* name;
  Row row;
  std::vector<Typed> typed;
  const char* stored;
  Strings shown;  // x, String and Float fields after the Add
};

class AcceptedAddTest : public AddTest, public testing::WithParamInterface<AcceptedCase> {};

// Adds a keyframe behind the one at frame 1, so it must land at index 1 in the frames, the values,
// the list and the selection alike. keyFrames and keyValues run in parallel: an index means the
// same keyframe in both.
TEST_P(AcceptedAddTest, StoresTheValueAsTypedAndListsTheFrame) {
  const AcceptedCase& accepted = GetParam();
  PickVariable(accepted.row);
  const std::string kind = window_->KindLabel();
  Add([&](InsertKeyframeDialog& dialog) {
    // Only the edits of the window's kind are open, and OK has the focus.
    const bool vector = kind == "Vector";
    for (int number : {InsertKeyframeDialog::kX, InsertKeyframeDialog::kY, InsertKeyframeDialog::kZ}) {
      EXPECT_EQ(DialogField(dialog, number)->isEnabled(), vector);
    }
    EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kStringText)->isEnabled(), kind == "String");
    EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kFloatText)->isEnabled(), kind == "Float");
    EXPECT_TRUE(DialogField(dialog, kFrame)->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QWidget*>(suite::qt::ControlName(InsertKeyframeDialog::kOk)));
    for (const Typed& field : accepted.typed) {
      TypeInto(dialog, field.number, field.text);
    }
    PressOk(dialog);
  });
  const AnimVariable& variable = Variable(accepted.row);
  EXPECT_EQ(variable.keyFrames, (Strings{"1", "25"}));
  ASSERT_EQ(variable.keyValues.size(), 2u);
  EXPECT_EQ(variable.keyValues[1], accepted.stored);
  EXPECT_EQ(KeyframeListShown(), (Strings{"1", "25"}));
  // The new keyframe is the entry shown, and the fields show its value.
  EXPECT_EQ(Control<QComboBox>(AnimDialog::kKeyframeList)->currentIndex(), 1);
  EXPECT_EQ(Control<QComboBox>(AnimDialog::kKeyframeList)->currentText(), "25");
  EXPECT_EQ(window_->KeyframeIndex(), 1);
  EXPECT_EQ(window_->KindLabel(), kind);
  // The fields of the other kinds count too: x reads 0 when the kind is not Vector, and a String
  // or Float field of another kind is empty.
  EXPECT_EQ((Strings{Text(AnimDialog::kX), Text(AnimDialog::kStringText), Text(AnimDialog::kFloatText)}),
            accepted.shown);
}

// VectorTextsAsTyped joins the three texts with commas and changes nothing in them, so blanks and
// the letter a end up in the stored value. OneQuote is the shortest String taken: its single quote
// serves as both the leading and the trailing one.
INSTANTIATE_TEST_SUITE_P(Kinds, AcceptedAddTest,
                         testing::Values(AcceptedCase{"Vector",
                                                      kPos,
                                                      {{kFrame, "25"},
                                                       {InsertKeyframeDialog::kX, "1"},
                                                       {InsertKeyframeDialog::kY, "2.5"},
                                                       {InsertKeyframeDialog::kZ, "-3"}},
                                                      "<1,2.5,-3>",
                                                      {"1", "", ""}},
                                         AcceptedCase{"VectorTextsAsTyped",
                                                      kPos,
                                                      {{kFrame, "25"},
                                                       {InsertKeyframeDialog::kX, " 1.0 "},
                                                       {InsertKeyframeDialog::kY, "a"},
                                                       {InsertKeyframeDialog::kZ, "3"}},
                                                      "< 1.0 ,a,3>",
                                                      {"1", "", ""}},
                                         AcceptedCase{"String",
                                                      kTitle,
                                                      {{kFrame, "25"}, {InsertKeyframeDialog::kStringText, "\"abc\""}},
                                                      "\"abc\"",
                                                      {"0", "\"abc\"", ""}},
                                         AcceptedCase{"OneQuote",
                                                      kTitle,
                                                      {{kFrame, "25"}, {InsertKeyframeDialog::kStringText, "\""}},
                                                      "\"",
                                                      {"0", "\"", ""}},
                                         AcceptedCase{"FloatAsTyped",
                                                      kSpeed,
                                                      {{kFrame, "25"}, {InsertKeyframeDialog::kFloatText, "clock*2"}},
                                                      "clock*2",
                                                      {"0", "", "clock*2"}}),
                         CaseName());

// The frames arrive as 50, 25, 5 and 05, so the list grows from 1,50 to 1,25,50, then 1,5,25,50
// and last 1,05,5,25,50. Each frame's text is typed as its value too; the values must therefore
// come out in the same order behind the scene's own 2, which shows that both are inserted at the
// same place.
TEST_F(AddTest, PlacesFramesInOrderAndComparesThemAsTexts) {
  PickVariable(kSpeed);
  for (const char* frame : {"50", "25", "5", "05"}) {
    AddTyped({{kFrame, frame}, {InsertKeyframeDialog::kFloatText, frame}});
  }
  // '05' is not the keyframe 5: it follows 1, the first plain number below it.
  const Strings frames = {"1", "05", "5", "25", "50"};
  EXPECT_EQ(Variable(kSpeed).keyFrames, frames);
  EXPECT_EQ(Variable(kSpeed).keyValues, (Strings{"2", "05", "5", "25", "50"}));
  EXPECT_EQ(KeyframeListShown(), frames);
}

// Frame 25 is added with 7,8,9 and again, answered No, with 4,5,6. The first value must survive,
// and the window must show the keyframe picked before the second Add.
TEST_F(AddTest, AFrameThatIsThereAlreadyAnsweredNoDropsTheValueAndShowsTheSelectedKeyframe) {
  PickVariable(kPos);
  AddTyped({{kFrame, "25"},
            {InsertKeyframeDialog::kX, "7"},
            {InsertKeyframeDialog::kY, "8"},
            {InsertKeyframeDialog::kZ, "9"}});
  PickKeyframe(1);
  EXPECT_EQ(Text(AnimDialog::kX), "7");
  // Going back to entry 0 takes the selection off frame 25, so the last checks can tell a
  // selection that stayed from one that moved to the typed frame.
  PickKeyframe(0);
  prompts_.questionAnswers.push_back(Answer::No);
  AddTyped({{kFrame, "25"},
            {InsertKeyframeDialog::kX, "4"},
            {InsertKeyframeDialog::kY, "5"},
            {InsertKeyframeDialog::kZ, "6"}});
  EXPECT_EQ(Variable(kPos).keyFrames, (Strings{"1", "25"}));
  EXPECT_EQ(Variable(kPos).keyValues.at(1), "<7,8,9>");
  EXPECT_EQ(KeyframeListShown(), (Strings{"1", "25"}));
  EXPECT_EQ(Text(AnimDialog::kX), "1");
  EXPECT_EQ(window_->KeyframeIndex(), 0);
}

// Answered Yes, the value is overwritten in place: 700 becomes 70 at index 1 and the list keeps
// its two entries. The question quotes the old value, so its text depends on the first Add.
TEST_F(AddTest, AFrameThatIsThereAlreadyAnsweredYesReplacesItsValue) {
  PickVariable(kSpeed);
  AddTyped({{kFrame, "63"}, {InsertKeyframeDialog::kFloatText, "700"}});
  prompts_.questionAnswers.push_back(Answer::Yes);
  AddTyped({{kFrame, "63"}, {InsertKeyframeDialog::kFloatText, "70"}});
  EXPECT_EQ(prompts_.TakeQuestions(), Strings{"Frame 63 is a keyframe already, with 700. Replace its value?"});
  EXPECT_EQ(Variable(kSpeed).keyValues, (Strings{"2", "70"}));
  EXPECT_EQ(KeyframeListShown(), (Strings{"1", "63"}));
  EXPECT_EQ(Text(AnimDialog::kFloatText), "70");
  EXPECT_EQ(window_->KeyframeIndex(), 1);
}

// The digits-only edit lets 0 through, so the refusal rests on the order of frames: 0 lies below
// the first keyframe, 1.
TEST_F(AddTest, AFrameBeforeTheFirstKeyframeIsRefusedWithAMessage) {
  PickVariable(kSpeed);
  AddTyped({{kFrame, "0"}, {InsertKeyframeDialog::kFloatText, "9"}});
  ExpectBoxes({Box("Keyframe 0 comes before the first keyframe", "Keyframe Error", BoxIcon::Exclamation)});
  EXPECT_EQ(Variable(kSpeed).keyFrames, Strings{"1"});
  EXPECT_EQ(KeyframeListShown(), Strings{"1"});
}

// Tries three ways out of the dialog with a complete entry typed, so an unchanged document cannot
// be put down to a failed check. They must pass through reject(), where Cancelled() becomes true.
TEST_F(AddTest, CancelAndEscapeChangeNothing) {
  PickVariable(kSpeed);
  const std::function<void(InsertKeyframeDialog&)> ends[] = {
      [](InsertKeyframeDialog& dialog) { PressCancel(dialog); },
      [](InsertKeyframeDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
      [](InsertKeyframeDialog& dialog) {
        // Here Escape goes to the edit, which leaves the key unhandled, so it travels up to the
        // dialog.
        QTest::keyClick(DialogField(dialog, InsertKeyframeDialog::kFloatText), Qt::Key_Escape);
      }};
  for (const auto& end : ends) {
    Add([&](InsertKeyframeDialog& dialog) {
      TypeInto(dialog, kFrame, "5");
      TypeInto(dialog, InsertKeyframeDialog::kFloatText, "9");
      end(dialog);
      EXPECT_TRUE(dialog.Cancelled());
    });
  }
  EXPECT_EQ(Variable(kSpeed).keyFrames, Strings{"1"});
  EXPECT_EQ(KeyframeListShown(), Strings{"1"});
}

// Return in an edit presses the default button. That is OK, because the constructor makes it the
// default and takes autoDefault away from Cancel.
TEST_F(AddTest, EnterInTheDialogIsOk) {
  PickVariable(kSpeed);
  Add([](InsertKeyframeDialog& dialog) {
    TypeInto(dialog, kFrame, "5");
    TypeInto(dialog, InsertKeyframeDialog::kFloatText, "9");
    QTest::keyClick(DialogField(dialog, InsertKeyframeDialog::kFloatText), Qt::Key_Return);
  });
  EXPECT_EQ(Variable(kSpeed).keyFrames, (Strings{"1", "5"}));
}

TEST_F(AddTest, TheDialogsEditsStopAtTheirLimits) {
  PickVariable(kPos);
  Add([](InsertKeyframeDialog& dialog) {
    EXPECT_EQ(DialogField(dialog, kFrame)->maxLength(), 20);
    EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kX)->maxLength(), 20);
    EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kStringText)->maxLength(), 80);
    EXPECT_EQ(DialogField(dialog, InsertKeyframeDialog::kFloatText)->maxLength(), 80);
    // The validator refuses the x and still takes the 2 after it.
    TypeInto(dialog, kFrame, "1x2");
    EXPECT_EQ(DialogField(dialog, kFrame)->text(), "12") << "the frame takes digits only";
    EXPECT_EQ(dialog.windowTitle(), "Insert Keyframe");
    PressCancel(dialog);
  });
}

TEST_F(AddTest, TheDialogCarriesTheTemplatesTexts) {
  PickVariable(kPos);
  Add([](InsertKeyframeDialog& dialog) {
    // findChildren gives the labels in the order they were created, so this list also pins the
    // order of the AddLabel calls in the constructor.
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      labels << label->text();
    }
    EXPECT_EQ(labels, QStringList({"<", ">", "KeyFrame", "Vector", "String", "Float"}));
    auto* ok = dialog.findChild<QPushButton*>(suite::qt::ControlName(InsertKeyframeDialog::kOk));
    auto* cancel = dialog.findChild<QPushButton*>(suite::qt::ControlName(InsertKeyframeDialog::kCancel));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), "Cancel");
    PressCancel(dialog);
  });
}

// 82 x 119 units in DejaVu Sans 8 (7/4 px across, 13/8 px down), but as wide
// as the title "Insert Keyframe" in bold DejaVu Sans 8 and five squares of
// its line height and 10 px beside it; the controls keep their places.
TEST_F(AddTest, TheDialogIsWideEnoughForItsTitle) {
  if (!PinnedFontInstalled()) GTEST_SKIP() << kNoPinnedFont;
  PickVariable(kPos);
  Add([](InsertKeyframeDialog& dialog) {
    // 82 units at 7/4 px make 143.5 px, less than the title needs, so the title sets the width;
    // 119 units at 13/8 px make 193.4, hence 193.
    EXPECT_EQ(dialog.size(), QSize(215, 193));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // The figures fit edges that are rounded one by one, not rounded sizes. The x edit spans 15 to
    // 28 units down, 24.4 to 45.5 px, which round to 24 and 46: it is 22 px high, where 13 units
    // alone make 21.1.
    const std::pair<int, QRect> controls[] = {
        {InsertKeyframeDialog::kOk, {65, 167, 77, 23}},         {InsertKeyframeDialog::kCancel, {4, 167, 52, 23}},
        {InsertKeyframeDialog::kX, {19, 24, 30, 22}},           {kFrame, {86, 141, 38, 20}},
        {InsertKeyframeDialog::kStringText, {19, 68, 102, 20}}, {InsertKeyframeDialog::kFloatText, {21, 115, 102, 20}}};
    for (const auto& [number, pixels] : controls) {
      EXPECT_EQ(dialog.findChild<QWidget*>(suite::qt::ControlName(number))->geometry(), pixels) << "control " << number;
    }
    PressCancel(dialog);
  });
}

// A complete Vector is typed and confirmed, yet no variable is there to take it: the document
// keeps its single keyframes and the list stays empty.
TEST_F(AddTest, WithNoVariablePickedNothingChanges) {
  AddTyped({{kFrame, "5"},
            {InsertKeyframeDialog::kX, "1"},
            {InsertKeyframeDialog::kY, "2"},
            {InsertKeyframeDialog::kZ, "3"}});
  for (const AnimVariable& variable : document_.variables) {
    EXPECT_EQ(variable.keyFrames, Strings{"1"}) << variable.name;
  }
  EXPECT_TRUE(KeyframeListShown().empty());
}

}  // namespace
}  // namespace keyvane::ui

namespace keyvane::ui {
namespace {

// A Vector of two components: the z edit is grayed and the keyframe has two.
TEST_F(WindowTest, TwoComponentVectorTakesTwoFields) {
  OpenScene("#declare UV = <0.2, 0.8>;\n");
  PickVariable(0);
  Add([&](InsertKeyframeDialog& dialog) {
    EXPECT_TRUE(DialogField(dialog, InsertKeyframeDialog::kX)->isEnabled());
    EXPECT_TRUE(DialogField(dialog, InsertKeyframeDialog::kY)->isEnabled());
    EXPECT_FALSE(DialogField(dialog, InsertKeyframeDialog::kZ)->isEnabled());
    TypeInto(dialog, InsertKeyframeDialog::kFrame, "9");
    TypeInto(dialog, InsertKeyframeDialog::kX, "1.2");
    TypeInto(dialog, InsertKeyframeDialog::kY, "1.8");
    PressOk(dialog);
  });
  // The z field is empty, which would be refused for three components; with two, no box may
  // appear.
  ExpectBoxes({});
  // The first value is the scene's own text, with its blank and semicolon; the second is built
  // from x and y, with a bare comma.
  EXPECT_EQ(document_.variables.at(0).keyValues, (std::vector<std::string>{"<0.2, 0.8>;", "<1.2,1.8>"}));
}

}  // namespace
}  // namespace keyvane::ui
