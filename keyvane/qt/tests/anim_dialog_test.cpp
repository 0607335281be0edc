// The main window itself: its layout from template 102, its start, the
// animation base fields, field exchange, Enter and Escape, the About box.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>

#include "about_dialog.h"
#include "curve_window.h"
#include "insert_keyframe_dialog.h"
#include "suite/testing/qt_mnemonics.h"
#include "window_fixture.h"

namespace keyvane::ui {
namespace {

// A control's pixels in DejaVu Sans 8: a dialog unit is 7/4 px across (the
// 52 letters' average advance is 7 px) and 13/8 px down (line height 13 px).
struct Placed {
  // The number the control has in the dialog template; labels use it bare, such as 1001, while
  // fields use the AnimDialog names. It also appears in failure messages, since one loop covers
  // many controls.
  int number;
  QRect pixels;
};

// Template units become pixels by the factors above, and the results here are whole pixels. The
// checks use exact geometry, so changing the window's font or the rounding in the conversion moves
// many of these numbers at once.
TEST_F(WindowTest, ControlsStandAtTheirTemplatePlacesAndSizes) {
  // The pixel numbers hold for one font only, because a dialog unit is derived from the font's
  // letter width and line height. Without that font the test is skipped rather than failed.
  if (!PinnedFontInstalled()) GTEST_SKIP() << kNoPinnedFont;
  const Placed controls[] = {
      {AnimDialog::kVariableList, {2, 26, 152, 161}},
      {AnimDialog::kX, {175, 76, 32, 20}},
      {AnimDialog::kY, {214, 76, 31, 20}},
      {AnimDialog::kZ, {252, 76, 32, 20}},
      {AnimDialog::kStringText, {175, 117, 109, 20}},
      {AnimDialog::kFramesPerSecond, {315, 46, 37, 19}},
      {AnimDialog::kSeconds, {315, 91, 37, 20}},
      {AnimDialog::kTotalFrames, {315, 137, 67, 19}},
      {AnimDialog::kFloatText, {175, 161, 109, 19}},
      {AnimDialog::kAdd, {240, 28, 51, 21}},
      {AnimDialog::kProgress, {2, 187, 439, 10}},
  };
  for (const Placed& control : controls) {
    auto* widget = Control<QWidget>(control.number);
    // ASSERT rather than EXPECT: a missing control has to end the test here, as the next line
    // dereferences the pointer.
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), control.pixels) << "control " << control.number;
  }
  // Closed, the drop-down list is one line high; its left, top and width are the template's.
  const QRect keyframes = Control<QWidget>(AnimDialog::kKeyframeList)->geometry();
  // Height is left out of this comparison because the closed drop-down list takes its height from
  // its one line and not from the template.
  EXPECT_EQ(keyframes.topLeft(), QPoint(175, 28));
  EXPECT_EQ(keyframes.width(), 51);

  // Labels: the template's place, at least its size (wider where the text needs it).
  const Placed labels[] = {{1001, {4, 7, 52, 13}},    {1005, {161, 78, 14, 20}},  {1009, {291, 78, 14, 20}},
                           {1010, {168, 59, 74, 13}}, {1012, {170, 101, 68, 13}}, {1013, {315, 26, 110, 13}},
                           {1015, {315, 72, 95, 13}}, {1017, {315, 117, 74, 13}}, {1019, {172, 145, 63, 13}}};
  // A label may grow to the right but may not move or change height. The two width checks work
  // together: the first keeps the template's width as the minimum, the second requires room for
  // the whole text in the font the label really uses.
  for (const Placed& label : labels) {
    auto* widget = Control<QLabel>(label.number);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry().topLeft(), label.pixels.topLeft()) << "label " << label.number;
    EXPECT_EQ(widget->height(), label.pixels.height()) << "label " << label.number;
    EXPECT_GE(widget->width(), label.pixels.width()) << "label " << label.number;
    EXPECT_GE(widget->width(), widget->fontMetrics().horizontalAdvance(widget->text()))
        << "label " << label.number << " cuts its text";
  }
  QStringList groups;
  for (const QGroupBox* group : window_->findChildren<QGroupBox*>()) {
    groups << group->title();
    EXPECT_TRUE(group->geometry() == QRect(305, 7, 138, 173) || group->geometry() == QRect(163, 7, 135, 47))
        << group->title().toStdString();
  }
  // Sorting makes the comparison independent of the order in which the group boxes were created.
  groups.sort();
  EXPECT_EQ(groups, QStringList({"Animation Base", "KeyFrames"}));

  // A fixed window: the client area is 254 x 124 units below the menu bar.
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  EXPECT_EQ(window_->height() - window_->findChild<QMenuBar*>()->height(), 202);
  EXPECT_EQ(window_->width(), 445);
}

TEST_F(WindowTest, LabelsAndMenuCarryTheirTextsAndMnemonics) {
  // None of these texts contains an ampersand, so a label that gained a mnemonic would fail here
  // as well as in the Alt+letter test below.
  const std::pair<int, const char*> labels[] = {{1001, "#declare"},
                                                {1005, "<"},
                                                {1009, ">"},
                                                {1010, "Vector Value"},
                                                {1012, "String Value"},
                                                {1013, "Frames Per Second"},
                                                {1015, "Time in Seconds"},
                                                {1017, "Total Frames"},
                                                {1019, "Float Value"}};
  for (const auto& [number, text] : labels) {
    EXPECT_EQ(Control<QLabel>(number)->text(), text);
  }
  EXPECT_EQ(Control<QPushButton>(AnimDialog::kAdd)->text(), "&Add");

  QStringList menus;
  // Each menu is flattened to one string so that order, separators, shortcuts and enabled state
  // are compared together. A disabled item without a shortcut comes out as "&Save (grayed)", an
  // enabled one with a shortcut as "&Open [Ctrl+O]". No scene is open yet, so these are the states
  // at start.
  for (const QAction* menu : window_->findChild<QMenuBar*>()->actions()) {
    QStringList items;
    for (const QAction* item : menu->menu()->actions()) {
      const QString shortcut = item->shortcut().toString();
      items << (item->isSeparator() ? "-"
                                    : item->text() + (shortcut.isEmpty() ? "" : " [" + shortcut + "]") +
                                          (item->isEnabled() ? "" : " (grayed)"));
    }
    menus << menu->text() + ": " + items.join(", ");
  }
  EXPECT_EQ(menus,
            QStringList({"&File: &Open [Ctrl+O], &Save (grayed), S&ave As [Ctrl+Shift+S], &Close, -, "
                         "E&xit [Ctrl+Q]",
                         "&Edit: &Undo [Ctrl+Z] (grayed), &Redo [Ctrl+Shift+Z] (grayed), -, "
                         "&Change Keyframe\u2026 (grayed), &Delete Keyframe (grayed)",
                         "&Motion: &Linear (grayed), &Ease (grayed), &Smooth (grayed), &Hold (grayed), -, &Curve, "
                         "&Preview Animation [Ctrl+P] (grayed)",
                         "A&bout: &About Keyvane"}));
}

// Every Alt+letter of each window belongs to one control or menu: the main
// window's menu titles and Add, and none at all in the Insert/Change Keyframe
// dialog (each kind of value), the About box and the Curve window.
TEST_F(WindowTest, EachAltLetterIsOneControls) {
  using Owners = std::map<QChar, QStringList>;
  // The map goes from a lower-case letter to the texts of its owners. Comparing whole maps catches
  // both a letter that was added and a second owner of a letter already taken.
  EXPECT_EQ(suite::test_qt::Mnemonics(*window_), (Owners{{QLatin1Char('a'), {"Add"}},
                                                         {QLatin1Char('b'), {"About"}},
                                                         {QLatin1Char('e'), {"Edit"}},
                                                         {QLatin1Char('f'), {"File"}},
                                                         {QLatin1Char('m'), {"Motion"}}}));
  // The dialog is built anew for every kind of value, and each one exists only for the length of
  // its comparison, so it is gone before its parent window.
  for (ValueKind kind : {ValueKind::Vector, ValueKind::String, ValueKind::Float}) {
    EXPECT_EQ(suite::test_qt::Mnemonics(InsertKeyframeDialog(kind, prompts_, window_.get())), Owners{})
        << "kind " << static_cast<int>(kind);
  }
  EXPECT_EQ(suite::test_qt::Mnemonics(AnimAboutDialog(window_.get())), Owners{});
  EXPECT_EQ(suite::test_qt::Mnemonics(CurveWindow(prompts_, window_.get())), Owners{});
}

// Alt+A presses Add wherever the focus is in the window; the About menu has
// Alt+B. A mnemonic clicks its button a moment after the key, so the dialog
// is looked for until it is up.
TEST_F(WindowTest, AltAPressesAddAndAltBOpensTheAboutMenu) {
  OpenScene();
  PickVariable(2);
  for (int number : {AnimDialog::kKeyframeList, AnimDialog::kFramesPerSecond, AnimDialog::kFloatText}) {
    FocusOn(number);
    bool seen = false;
    // The timer must be running before the key is sent. If the dialog runs its own event loop,
    // control does not come back to this function until the dialog closes, but the timer still
    // fires inside that loop and can cancel it.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<InsertKeyframeDialog*>(QApplication::activeModalWidget())) {
        // Stopped before Cancel is pressed, so that a further tick during closing cannot find the
        // same dialog and press Cancel a second time.
        look.stop();
        seen = true;
        PressCancel(*dialog);
      }
    });
    // An interval of zero fires on every pass of the event loop, so the dialog is noticed as soon
    // as it is the active modal widget.
    look.start(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    // Waiting runs the event loop, which the delayed click needs in order to happen at all. If no
    // dialog appears, the wait times out and the message names the control that had the focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen; })) << "Alt+A in control " << number << " opened no dialog";
    look.stop();
  }
  FocusOn(AnimDialog::kSeconds);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "Alt+B opened no menu";
  EXPECT_EQ(menu->title(), "A&bout");
  // Closes the popup again, so that no open menu is left holding the keyboard when the test ends.
  QTest::keyClick(menu, Qt::Key_Escape);
}

TEST_F(WindowTest, CtrlOAsksForAFileToOpen) {
  // The answer is queued first because the file dialog is requested while the key click below is
  // still being handled.
  prompts_.openAnswers.push_back("");
  FocusOn(AnimDialog::kSeconds);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(prompts_.fileDialogs.size(), 1u);
  EXPECT_EQ(prompts_.fileDialogs[0].title, "Open POV File");
}

TEST_F(WindowTest, CtrlShiftSAsksForANameToSaveAs) {
  OpenScene();
  // Save As needs a total of frames, so one is set first: 2 frames per second x 2 seconds = 4. The
  // total is worked out when a field loses the focus, which is why the focus moves on to Add
  // before the shortcut is pressed.
  FocusOn(AnimDialog::kFramesPerSecond);
  Retype(AnimDialog::kFramesPerSecond, "2");
  FocusOn(AnimDialog::kSeconds);
  Retype(AnimDialog::kSeconds, "2");
  FocusOn(AnimDialog::kAdd);
  prompts_.saveAnswers.push_back("");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  // Two dialogs are recorded because OpenScene already used one; the Save As dialog is therefore
  // at index 1.
  ASSERT_EQ(prompts_.fileDialogs.size(), 2u);
  EXPECT_EQ(prompts_.fileDialogs[1].title, "Save Keyvane File");
}

TEST_F(WindowTest, CtrlQIsExit) {
  FocusOn(AnimDialog::kSeconds);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window_->isVisible());
  // Exit ends the window as accepted, whereas Escape and the close box end it as rejected. Callers
  // can tell the two apart by this result.
  EXPECT_EQ(window_->result(), QDialog::Accepted);
}

// The variable list stands at both ends of the array, so the last step proves that Tab wraps round
// from Add to the first control.
TEST_F(WindowTest, TabOrderIsTheTemplateOrder) {
  const int order[] = {AnimDialog::kVariableList,
                       AnimDialog::kKeyframeList,
                       AnimDialog::kX,
                       AnimDialog::kY,
                       AnimDialog::kZ,
                       AnimDialog::kStringText,
                       AnimDialog::kFramesPerSecond,
                       AnimDialog::kSeconds,
                       AnimDialog::kTotalFrames,
                       AnimDialog::kFloatText,
                       AnimDialog::kAdd,
                       AnimDialog::kVariableList};
  FocusOn(order[0]);
  for (int number : order) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The focus may sit on an inner part of a control instead of the control itself. Climbing the
    // parents until a name starting with "control" turns up gives the widget that carries the
    // template number; running out of parents fails the assertion below.
    while (focus != nullptr && !focus->objectName().startsWith("control")) {
      focus = focus->parentWidget();
    }
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), suite::qt::ControlName(number));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
}

TEST_F(WindowTest, StartsClosedWithZeroesAndEmptyTexts) {
  EXPECT_EQ(window_->windowTitle(), "Keyvane");
  EXPECT_FALSE(window_->windowIcon().isNull());
  EXPECT_EQ(window_->OpenState(), "CLOSED");
  EXPECT_EQ(window_->KindLabel(), "Vector");
  EXPECT_EQ(window_->KeyframeIndex(), 0);
  // The number fields start with "0" and not blank, because reading the fields refuses text that
  // is not a number, and X, Y and Z are read along with the animation base.
  for (int number : {AnimDialog::kX, AnimDialog::kY, AnimDialog::kZ, AnimDialog::kFramesPerSecond, AnimDialog::kSeconds,
                     AnimDialog::kTotalFrames}) {
    EXPECT_EQ(Text(number), "0") << "control " << number;
  }
  EXPECT_EQ(Text(AnimDialog::kStringText), "");
  EXPECT_EQ(Text(AnimDialog::kFloatText), "");
  EXPECT_TRUE(VariableListShown().empty());
  EXPECT_TRUE(KeyframeListShown().empty());
  EXPECT_EQ(Control<QProgressBar>(AnimDialog::kProgress)->value(), 0);
  EXPECT_TRUE(window_->Command(AnimDialog::kCommandOpen)->isEnabled());
}

TEST_F(WindowTest, ValueFieldsAreReadOnlyAndTheBaseTakesDecimalsOnly) {
  for (int number : {AnimDialog::kX, AnimDialog::kY, AnimDialog::kZ, AnimDialog::kStringText, AnimDialog::kTotalFrames,
                     AnimDialog::kFloatText}) {
    EXPECT_TRUE(Field(number)->isReadOnly()) << "control " << number;
  }
  EXPECT_EQ(Field(AnimDialog::kStringText)->maxLength(), 80);
  EXPECT_EQ(Field(AnimDialog::kFloatText)->maxLength(), 80);
  for (int number : {AnimDialog::kFramesPerSecond, AnimDialog::kSeconds}) {
    EXPECT_FALSE(Field(number)->isReadOnly());
    // Typed character by character, the field drops what does not fit a decimal: the letter, the
    // minus sign and the second point. "1a-2.5.3" thus leaves 1, 2, the first point, 5 and 3,
    // which is "12.53".
    Retype(number, "1a-2.5.3");
    EXPECT_EQ(Text(number), "12.53") << "control " << number;
  }
}

// The same window goes through three stages, and each relies on the total left by the one before:
// 0 becomes 100, then stays 100 both for zero seconds and for a product that is too large.
TEST_F(WindowTest, LeavingFramesPerSecondOrSecondsSetsTotalFrames) {
  Retype(AnimDialog::kFramesPerSecond, "25");
  FocusOn(AnimDialog::kSeconds);  // seconds still 0: the total stays
  EXPECT_EQ(document_.frameCount, 0u);
  Retype(AnimDialog::kSeconds, "4");
  // Moving the focus away from Seconds is what triggers the calculation: 25 x 4 = 100, stored in
  // the document and shown in the field.
  FocusOn(AnimDialog::kAdd);
  EXPECT_EQ(document_.frameCount, 100u);
  EXPECT_EQ(Text(AnimDialog::kTotalFrames), "100");

  // Seconds 0 keeps the total, whatever the frame rate.
  Retype(AnimDialog::kSeconds, "0");
  FocusOn(AnimDialog::kFramesPerSecond);
  Retype(AnimDialog::kFramesPerSecond, "50");
  FocusOn(AnimDialog::kAdd);
  EXPECT_EQ(document_.frameCount, 100u);
  EXPECT_EQ(Text(AnimDialog::kTotalFrames), "100");
  EXPECT_EQ(window_->FramesPerSecond(), 50u);

  // A product beyond 32 bits is refused and the total stays.
  Retype(AnimDialog::kFramesPerSecond, "65536");
  // Seconds is still 0 here, so leaving the frame rate multiplies nothing and shows no box. Only
  // the next move of the focus does: 65536 x 65537 = 4295032832, which is more than 4294967295.
  FocusOn(AnimDialog::kSeconds);
  Retype(AnimDialog::kSeconds, "65537");
  FocusOn(AnimDialog::kAdd);
  ExpectBoxes({Box("Total Frames cannot be more than 4294967295.", "Keyvane", BoxIcon::Exclamation)});
  EXPECT_EQ(document_.frameCount, 100u);
}

// Inputs and result are kept as text, so the test compares what the fields show and not a parsed
// number.
struct Timing {
  const char* name;
  const char* framesPerSecond;
  const char* seconds;
  const char* totalFrames;
};

class TimingTest : public WindowTest, public testing::WithParamInterface<Timing> {};

// Decimals as typed; the total is the product rounded to the nearest frame,
// halves up, and whole numbers give their plain product.
TEST_P(TimingTest, TotalFramesIsTheProductRoundedHalfUp) {
  SetFrames(GetParam().framesPerSecond, GetParam().seconds);
  EXPECT_EQ(Text(AnimDialog::kTotalFrames), GetParam().totalFrames);
  // The two typed fields must come back unchanged: rounding applies to the total alone, and
  // "29.97" is not rewritten when the field is left.
  EXPECT_EQ(Text(AnimDialog::kFramesPerSecond), GetParam().framesPerSecond);
  EXPECT_EQ(Text(AnimDialog::kSeconds), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Rates, TimingTest,
                         testing::Values(Timing{"NtscTwoAndAHalf", "29.97", "2.5", "75"},
                                         Timing{"NtscTwo", "29.97", "2", "60"},
                                         Timing{"FilmTen", "23.976", "10", "240"}, Timing{"HalfUp", "0.5", "1", "1"},
                                         Timing{"HalfOfAHundredth", "0.25", "0.1", "0"},
                                         Timing{"ThreeHalves", "1.5", "1", "2"}, Timing{"Whole", "25", "4", "100"},
                                         Timing{"Largest", "4294967295", "1", "4294967295"}),
                         CaseName());

TEST_F(WindowTest, EnterInTheSecondsFieldDoesNotSetTotalFrames) {
  FocusOn(AnimDialog::kFramesPerSecond);
  Retype(AnimDialog::kFramesPerSecond, "25");
  FocusOn(AnimDialog::kSeconds);
  Retype(AnimDialog::kSeconds, "4");
  // Enter leaves the focus where it is, and the total is set only when the field is left, so 25 x
  // 4 is not worked out and the count remains 0.
  QTest::keyClick(Field(AnimDialog::kSeconds), Qt::Key_Return);
  EXPECT_EQ(document_.frameCount, 0u);
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(WindowTest, SaveAsWithTheCursorStillInSecondsNeedsTheFrames) {
  FocusOn(AnimDialog::kFramesPerSecond);
  Retype(AnimDialog::kFramesPerSecond, "25");
  FocusOn(AnimDialog::kSeconds);
  Retype(AnimDialog::kSeconds, "4");
  Trigger(AnimDialog::kCommandSaveAs);  // a menu takes no focus
  // The document still has 0 frames although 25 and 4 are on screen, because Seconds never lost
  // the focus. Save As therefore stops with this message before any file dialog appears.
  ExpectBoxes({Box("Need to set the number of frames", "Frames")});
  EXPECT_TRUE(prompts_.fileDialogs.empty());
  EXPECT_EQ(Field(AnimDialog::kSeconds), QApplication::focusWidget());
}

struct RefusedField {
  const char* name;
  int number;
  const char* text;
};

class FieldExchangeTest : public WindowTest, public testing::WithParamInterface<RefusedField> {};

TEST_P(FieldExchangeTest, RefusesTheFieldAndKeepsWhatWasReadBeforeIt) {
  // A valid starting point, 10 x 3 = 30 frames, so that the checks below can tell kept values from
  // zeroes.
  Retype(AnimDialog::kFramesPerSecond, "10");
  FocusOn(AnimDialog::kSeconds);
  Retype(AnimDialog::kSeconds, "3");
  FocusOn(AnimDialog::kAdd);
  ASSERT_EQ(document_.frameCount, 30u);

  // Leaving the refused field; with seconds refused, the frame rate typed
  // before it has been read.
  const bool seconds = GetParam().number == AnimDialog::kSeconds;
  FocusOn(GetParam().number);
  if (seconds) {
    Retype(AnimDialog::kFramesPerSecond, "12");
  }
  Retype(GetParam().number, GetParam().text);
  // The focus has to go to the other base field, since moving to the field under test would not
  // leave it and nothing would be read.
  FocusOn(seconds ? AnimDialog::kFramesPerSecond : AnimDialog::kSeconds);
  ExpectBoxes({Box("Please enter a number.", "Keyvane", BoxIcon::Exclamation)});
  EXPECT_EQ(Text(GetParam().number), GetParam().text) << "the refused text stays";
  // With seconds refused the frame rate is already 12, yet the total is still 30 and not 12 x 3 =
  // 36: a refused read ends before the total is worked out.
  EXPECT_EQ(document_.frameCount, 30u);
  EXPECT_EQ(window_->Seconds(), 3u);
  // Fields are read in order and each is stored as it is accepted. A refused frame rate keeps the
  // old 10; refused seconds come after the frame rate, so the new 12 has been stored.
  EXPECT_EQ(window_->FramesPerSecond(), seconds ? 12u : 10u);

  // Exit reads the fields too: refused, the window stays.
  Trigger(AnimDialog::kCommandExit);
  ExpectBoxes({Box("Please enter a number.", "Keyvane", BoxIcon::Exclamation)});
  EXPECT_TRUE(window_->isVisible());
  // One valid number is enough to let Exit through, which shows that the refusal came from this
  // field alone and leaves nothing blocked behind it.
  Retype(GetParam().number, "2");
  Trigger(AnimDialog::kCommandExit);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(window_->result(), QDialog::Accepted);
}

// 4294967296 is one more than the largest 32-bit value and gets the same message as an empty
// field. A product that is too large, from two fields that are each valid, has its own message
// about Total Frames.
INSTANTIATE_TEST_SUITE_P(Texts, FieldExchangeTest,
                         testing::Values(RefusedField{"EmptyFramesPerSecond", AnimDialog::kFramesPerSecond, ""},
                                         RefusedField{"EmptySeconds", AnimDialog::kSeconds, ""},
                                         RefusedField{"SecondsBeyond32Bits", AnimDialog::kSeconds, "4294967296"}),
                         CaseName());

// The value fields are read-only, so only the program itself could leave
// something other than a number in them; the read refuses it all the same.
TEST_F(WindowTest, AValueFieldThatHoldsNoNumberIsRefused) {
  // Read-only stops typing but not setText, which is how the test gets a letter into the field.
  Field(AnimDialog::kY)->setText(QStringLiteral("a"));
  FocusOn(AnimDialog::kFramesPerSecond);
  // Leaving the frame rate reads the value fields too, so the box appears although neither base
  // field was touched.
  FocusOn(AnimDialog::kSeconds);
  ExpectBoxes({Box("Please enter a number.", "Keyvane", BoxIcon::Exclamation)});
  Trigger(AnimDialog::kCommandExit);
  ExpectBoxes({Box("Please enter a number.", "Keyvane", BoxIcon::Exclamation)});
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(WindowTest, EnterInAFieldOrAListLeavesTheWindowOpen) {
  OpenScene();
  PickVariable(0);
  for (int number : {AnimDialog::kVariableList, AnimDialog::kKeyframeList, AnimDialog::kX, AnimDialog::kFramesPerSecond,
                     AnimDialog::kTotalFrames}) {
    FocusOn(number);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The main Enter key and the one on the keypad are different key codes in Qt, and a QDialog
    // reacts to both, so both are tried in every control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(window_->isVisible()) << "Enter in control " << number;
  }
  // An unchanged count of one keyframe shows that Enter did not press Add either, which in a
  // dialog could happen through a default button.
  EXPECT_EQ(document_.variables.at(0).keyFrames.size(), 1u);
  EXPECT_EQ(KeyframeListShown(), std::vector<std::string>{"1"});
}

TEST_F(WindowTest, EscapeEndsTheWindowWithoutReadingTheFields) {
  // An empty frame rate would be refused by any read, as Exit shows above. The window closing all
  // the same proves that Escape skips the read.
  Retype(AnimDialog::kFramesPerSecond, "");
  QTest::keyClick(Field(AnimDialog::kFramesPerSecond), Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(window_->result(), QDialog::Rejected);
}

TEST_F(WindowTest, TheCloseBoxEndsTheWindowWithoutReadingTheFields) {
  Retype(AnimDialog::kSeconds, "");
  // QDialog handles a close request as a rejection, so this takes the same way out as Escape and
  // must not stop at the empty Seconds field.
  window_->close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(window_->result(), QDialog::Rejected);
}

TEST_F(WindowTest, AboutShowsTheAboutBoxUntilOk) {
  // The first function opens the box and the second runs while it is up. The second has to end by
  // clicking OK, since that click is what closes the box and lets the test go on.
  OnModal<AnimAboutDialog>([this] { Trigger(AnimDialog::kCommandAbout); },
                           [](AnimAboutDialog& about) {
                             EXPECT_EQ(about.windowTitle(), "About Keyvane");
                             QStringList texts;
                             bool icon = false;
                             for (const QLabel* label : about.findChildren<QLabel*>()) {
                               texts << label->text();
                               icon = icon || !label->pixmap().isNull();
                             }
                             EXPECT_EQ(texts.size(), 4) << "the icon and three labels";
                             EXPECT_TRUE(texts.contains("Keyvane Version .9a"));
                             EXPECT_TRUE(icon);
                             auto* ok = about.findChild<QPushButton*>(suite::qt::ControlName(AnimAboutDialog::kOk));
                             ASSERT_NE(ok, nullptr);
                             // Only the pixel checks depend on the font; the texts, the icon and
                             // the default button are checked on any machine.
                             if (PinnedFontInstalled()) {
                               // 152 x 55 units; OK at 113, 7; the version at 40, 10, as wide as its text.
                               EXPECT_EQ(about.size(), QSize(266, 89));
                               EXPECT_EQ(ok->geometry(), QRect(198, 11, 56, 23));
                               const QLabel* version = nullptr;
                               for (const QLabel* label : about.findChildren<QLabel*>()) {
                                 if (label->text() == "Keyvane Version .9a") version = label;
                               }
                               ASSERT_NE(version, nullptr);
                               EXPECT_EQ(version->geometry().topLeft(), QPoint(70, 16));
                               EXPECT_GE(version->width(), version->fontMetrics().horizontalAdvance(version->text()));
                               // The version label may be wider than its template place to fit its
                               // text, so this sets the limit: it must end to the left of the OK
                               // button.
                               EXPECT_LT(version->geometry().right(), ok->geometry().left())
                                   << "the version runs into OK";
                             }
                             EXPECT_TRUE(ok->isDefault());
                             EXPECT_EQ(ok->text(), "OK");
                             QTest::mouseClick(ok, Qt::LeftButton);
                           });
  EXPECT_TRUE(window_->isVisible());
}

}  // namespace
}  // namespace keyvane::ui

namespace keyvane::ui {
namespace {

// The Motion menu as a user sees it: which item is checked, which are grayed.
std::string MotionItems(const AnimDialog& window) {
  std::string shown;
  for (int number : {AnimDialog::kCommandMotionLinear, AnimDialog::kCommandMotionEase, AnimDialog::kCommandMotionSmooth,
                     AnimDialog::kCommandMotionHold}) {
    const QAction* item = window.Command(number);
    shown += item->text().toStdString() + (item->isChecked() ? " (checked)" : "") +
             (item->isEnabled() ? "" : " (grayed)") + ";";
  }
  return shown;
}

// Motion belongs to each variable, and the menu only mirrors the selected one. The test changes
// two variables in turn and goes back to the first, to show that neither choice spills over into
// the other.
TEST_F(WindowTest, MotionMenuActsOnTheSelectedVariable) {
  const std::string grayed = "&Linear (grayed);&Ease (grayed);&Smooth (grayed);&Hold (grayed);";
  EXPECT_EQ(MotionItems(*window_), grayed);
  OpenScene();
  EXPECT_EQ(MotionItems(*window_), grayed) << "no variable is selected after Open";
  PickVariable(0);
  EXPECT_EQ(MotionItems(*window_), "&Linear (checked);&Ease;&Smooth;&Hold;");
  Trigger(AnimDialog::kCommandMotionSmooth);
  EXPECT_EQ(MotionItems(*window_), "&Linear;&Ease;&Smooth (checked);&Hold;");
  EXPECT_EQ(document_.variables.at(0).motion, Motion::Smooth);
  PickVariable(2);
  // Linear again, although Smooth was just chosen for variable 0: the check mark is taken from the
  // newly selected variable and not left over from the last command.
  EXPECT_EQ(MotionItems(*window_), "&Linear (checked);&Ease;&Smooth;&Hold;");
  Trigger(AnimDialog::kCommandMotionHold);
  EXPECT_EQ(document_.variables.at(2).motion, Motion::Hold);
  PickVariable(0);
  EXPECT_EQ(MotionItems(*window_), "&Linear;&Ease;&Smooth (checked);&Hold;");
  // Variable 1 was never selected, so it must still have the motion it was opened with.
  EXPECT_EQ(document_.variables.at(1).motion, Motion::Linear);
  // Changing a motion counts as an unsaved change, so Close asks first. The answer is queued
  // beforehand because the question comes up while the command is running.
  prompts_.questionAnswers.push_back(Answer::Discard);
  Trigger(AnimDialog::kCommandClose);
  EXPECT_EQ(prompts_.TakeQuestions(), std::vector<std::string>{"Save changes to scene.pov?"});
  // With the scene closed there is no selected variable, so the items are grayed again and the
  // check mark is gone too.
  EXPECT_EQ(MotionItems(*window_), grayed);
}

}  // namespace
}  // namespace keyvane::ui
