#pragma once

// A main window on Qt's offscreen platform, driven the way a user drives it,
// with its message boxes and file dialogs answered by RecordingPrompts.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "anim_dialog.h"
#include "dialog_template.h"
#include "insert_keyframe_dialog.h"
#include "recording_prompts.h"
#include "simple_combo_box.h"
#include "suite/testing/qt_modal.h"
#include "suite/testing/test_files.h"

// Test failures show Qt texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace keyvane::ui {

using suite::test_files::ListFolder;
using suite::test_files::ReadFile;
using suite::test_files::TempDir;
using suite::test_qt::OnModal;

// A scene with one variable of each kind, in this order.
inline constexpr const char* kThreeKindsScene =
    "// three kinds\n"
    "#declare Pos = <1, 2.5, -3>\n"
    "#declare Title = \"day\"\n"
    "#declare Speed = 2\n"
    "sphere { Pos, Speed }\n";

// The window tests' pixel tables are those of the font the windows pin,
// installed by scripts/install-deps.
inline bool PinnedFontInstalled() {
  return QFontInfo(suite::qt::TemplateFont(8)).family() == QString::fromLatin1(suite::qt::kTemplateFamily);
}
inline constexpr const char* kNoPinnedFont =
    "DejaVu Sans is not installed (scripts/install-deps installs fonts-dejavu-core)";

class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The boxes shown since the last look must be exactly these.
  void ExpectBoxes(const std::vector<MessageBoxRequest>& expected);

  template <typename Widget>
  Widget* Control(int number) const {
    auto* widget = window_->findChild<Widget*>(suite::qt::ControlName(number));
    EXPECT_NE(widget, nullptr) << "no control " << number;
    return widget;
  }
  QLineEdit* Field(int number) const { return Control<QLineEdit>(number); }
  std::string Text(int number) const { return Field(number)->text().toStdString(); }

  void Trigger(int command) const;
  // File, Open answered with `path`.
  void Open(const std::string& path);
  // Writes kThreeKindsScene (or `scene`) as scene.pov and opens it.
  std::string OpenScene(const std::string& scene = kThreeKindsScene);

  std::vector<std::string> VariableListShown() const;
  std::vector<std::string> KeyframeListShown() const;
  // A click on entry `row` of the variable list.
  void PickVariable(int row) const;
  // Keyboard steps in the closed keyframe list until entry `row` is picked.
  void PickKeyframe(int row) const;

  // Types into a digits-only field after emptying it.
  void Retype(int number, const QString& text) const;
  // Frames per second × seconds, set by leaving the fields.
  void SetFrames(const char* framesPerSecond, const char* seconds) const;
  // Moves the input focus to control `number`, as Tab or a click does.
  void FocusOn(int number) const;

  // Presses Add and runs `steps` on the Insert Keyframe dialog it opens.
  // The dialog must have ended when the steps are done.
  void Add(const std::function<void(InsertKeyframeDialog&)>& steps);

  TempDir dir_;
  AnimDocument document_;
  RecordingPrompts prompts_;
  std::unique_ptr<AnimDialog> window_;
};

// Names a parameterised test by its case's `name`.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

// Steps on an open Insert Keyframe dialog.
QLineEdit* DialogField(InsertKeyframeDialog& dialog, int number);
void TypeInto(InsertKeyframeDialog& dialog, int number, const QString& text);
void PressOk(InsertKeyframeDialog& dialog);
void PressCancel(InsertKeyframeDialog& dialog);

}  // namespace keyvane::ui
