/*
 * Drives the program's window for the tests with key presses, mouse clicks and triggered commands,
 * and reads back what its controls show. SetUp builds the window on the fixture's document and
 * recording prompts, and TearDown turns every box or queued answer left over into a failure.
 * Answers must be queued before the step that opens a dialog, as Open does. The free functions at
 * the end work on the Insert Keyframe dialog and belong in the steps handed to Add, which run
 * while that dialog is up.
 */
#include "window_fixture.h"

#include <QAction>

namespace keyvane::ui {

void WindowTest::SetUp() {
  window_ = std::make_unique<AnimDialog>(document_, prompts_);
  window_->show();
  window_->activateWindow();
  // Activation comes from the window system some time after the request, and widgets get keyboard
  // focus only in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
}

// ADD_FAILURE does not stop the function, so all leftovers are reported and the window is still
// destroyed.
void WindowTest::TearDown() {
  for (const MessageBoxRequest& box : prompts_.TakeBoxes()) {
    ADD_FAILURE() << "a message box the test did not expect: " << box;
  }
  for (const std::string& answer : prompts_.openAnswers) {
    ADD_FAILURE() << "an open dialog that never came, answer " << answer;
  }
  for (const std::string& answer : prompts_.saveAnswers) {
    ADD_FAILURE() << "a save dialog that never came, answer " << answer;
  }
  if (!prompts_.questionAnswers.empty()) {
    ADD_FAILURE() << prompts_.questionAnswers.size() << " answers to questions that never came";
  }
  window_.reset();
}

// Takes the boxes out, so TearDown no longer counts them. Number and order must match; an empty
// list states that no box came.
void WindowTest::ExpectBoxes(const std::vector<MessageBoxRequest>& expected) {
  EXPECT_EQ(prompts_.TakeBoxes(), expected);
}

void WindowTest::Trigger(int command) const {
  QAction* action = window_->Command(command);
  // Returns before the null action is used. A disabled action ignores trigger(), so that case
  // shows only in the checks that follow.
  ASSERT_NE(action, nullptr) << "no command " << command;
  action->trigger();
}

void WindowTest::Open(const std::string& path) {
  // Queued first, because the command asks for the name before trigger() returns.
  prompts_.openAnswers.push_back(path);
  Trigger(AnimDialog::kCommandOpen);
}

std::string WindowTest::OpenScene(const std::string& scene) {
  // The name is fixed, so window titles and questions can be compared with "scene.pov"; a second
  // call in one test writes to the same name.
  const std::string path = dir_.Write("scene.pov", scene);
  Open(path);
  return path;
}

std::vector<std::string> WindowTest::VariableListShown() const {
  std::vector<std::string> names;
  auto* list = Control<SimpleComboBox>(AnimDialog::kVariableList);
  for (int row = 0; row < list->Count(); ++row) {
    names.push_back(list->ItemText(row));
  }
  return names;
}

std::vector<std::string> WindowTest::KeyframeListShown() const {
  std::vector<std::string> frames;
  auto* list = Control<QComboBox>(AnimDialog::kKeyframeList);
  for (int row = 0; row < list->count(); ++row) {
    frames.push_back(list->itemText(row).toStdString());
  }
  return frames;
}

void WindowTest::PickVariable(int row) const {
  QListWidget* list = Control<SimpleComboBox>(AnimDialog::kVariableList)->List();
  const QRect entry = list->visualItemRect(list->item(row));
  // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
  // list. The row counts from zero and must exist, since item() is null past the end.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
}

// Walks the list one key press at a time; from row 0 to row 2 it presses Down twice. A press that
// changes nothing, as at the end of the list, fails the test instead of looping forever.
void WindowTest::PickKeyframe(int row) const {
  auto* list = Control<QComboBox>(AnimDialog::kKeyframeList);
  while (list->currentIndex() != row) {
    const int before = list->currentIndex();
    QTest::keyClick(list, list->currentIndex() < row ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NE(list->currentIndex(), before) << "the keyframe list does not move to " << row;
  }
}

// Edits as a user does, so the field sends its editing signals. The separate Delete empties the
// field even when the new text is empty. The focus is not moved here.
void WindowTest::Retype(int number, const QString& text) const {
  QLineEdit* field = Field(number);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

void WindowTest::SetFrames(const char* framesPerSecond, const char* seconds) const {
  FocusOn(AnimDialog::kFramesPerSecond);
  Retype(AnimDialog::kFramesPerSecond, framesPerSecond);
  FocusOn(AnimDialog::kSeconds);
  Retype(AnimDialog::kSeconds, seconds);
  // Moves the focus on so that the seconds field is left too, as the frames field was before it.
  FocusOn(AnimDialog::kAdd);
}

void WindowTest::FocusOn(int number) const {
  QWidget* control = window_->findChild<QWidget*>(suite::qt::ControlName(number));
  ASSERT_NE(control, nullptr);
  // Focus moves only within the active window; a dialog that has just
  // closed may have left none active.
  if (!window_->isActiveWindow()) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  control->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(control->hasFocus()) << "control " << number << " did not take the focus";
}

// The steps must end the dialog, for instance with PressOk or PressCancel, since the click returns
// only after it closes.
void WindowTest::Add(const std::function<void(InsertKeyframeDialog&)>& steps) {
  OnModal<InsertKeyframeDialog>([this] { QTest::mouseClick(Control<QPushButton>(AnimDialog::kAdd), Qt::LeftButton); },
                                steps);
}

QLineEdit* DialogField(InsertKeyframeDialog& dialog, int number) {
  auto* field = dialog.findChild<QLineEdit*>(suite::qt::ControlName(number));
  // ASSERT_NE works only in functions that return void, so a missing control is recorded here and
  // null is returned.
  EXPECT_NE(field, nullptr) << "no control " << number << " in the Insert Keyframe dialog";
  return field;
}

// Types at the cursor without clearing the field first, unlike Retype.
void TypeInto(InsertKeyframeDialog& dialog, int number, const QString& text) {
  QTest::keyClicks(DialogField(dialog, number), text);
}

void PressOk(InsertKeyframeDialog& dialog) {
  QTest::mouseClick(dialog.findChild<QPushButton*>(suite::qt::ControlName(InsertKeyframeDialog::kOk)), Qt::LeftButton);
}

void PressCancel(InsertKeyframeDialog& dialog) {
  QTest::mouseClick(dialog.findChild<QPushButton*>(suite::qt::ControlName(InsertKeyframeDialog::kCancel)),
                    Qt::LeftButton);
}

}  // namespace keyvane::ui
