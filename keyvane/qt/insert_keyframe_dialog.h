#pragma once

#include <QDialog>

#include <cstddef>
#include <string>

#include <keyvane/keyframe_input.h>
#include <keyvane/values.h>

class QLineEdit;
class QPushButton;

namespace keyvane::ui {

class Prompts;

// Template 130: the frame number and the value of one new keyframe, for the
// kind that the main window shows. Lives for one Add command. Only the edits
// of that kind (and the frame) are enabled; for a Vector of two components
// the z edit is grayed too.
class InsertKeyframeDialog : public QDialog {
  Q_OBJECT

 public:
  // Controls of template 130, in template order (also the tab order).
  static constexpr int kOk = 1;  // default push button
  static constexpr int kCancel = 2;
  static constexpr int kX = 1006;
  static constexpr int kY = 1007;
  static constexpr int kZ = 1008;
  static constexpr int kFrame = 1021;  // digits only
  static constexpr int kStringText = 1023;
  static constexpr int kFloatText = 1024;

  // `components` is a Vector's count of components, 3 or 2.
  InsertKeyframeDialog(ValueKind kind, Prompts& prompts, QWidget* parent = nullptr, std::size_t components = 3);

  // Change Keyframe: the title, and the fields filled with the keyframe's
  // frame and value (KeyframeInputOf); `frameFixed` grays the frame field,
  // for the first keyframe, which does not move.
  void Fill(const QString& title, const KeyframeInput& input, bool frameFixed);

  // What the Add command reads back once the dialog has ended.
  bool Cancelled() const { return cancelled_; }
  const std::string& FrameText() const { return input_.frame; }
  // The value text for the dialog's kind: the Vector text built from x, y
  // and z (x and y for two components), the String text or the Float text.
  std::string ValueText() const;

  // OK and Enter: the checks; a refused entry keeps the dialog open.
  void accept() override;
  // Cancel and Escape.
  void reject() override;

 private:
  void ReadFields();
  void EnableByKind();

  Prompts& prompts_;
  ValueKind kind_;
  KeyframeInput input_;
  bool cancelled_ = false;

  QPushButton* ok_ = nullptr;
  QLineEdit* xField_ = nullptr;
  QLineEdit* yField_ = nullptr;
  QLineEdit* zField_ = nullptr;
  QLineEdit* frameField_ = nullptr;
  QLineEdit* stringField_ = nullptr;
  QLineEdit* floatField_ = nullptr;
};

}  // namespace keyvane::ui
