#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QListWidget;

namespace vistrel::ui {

// The Object Settings dialog, template 137. Its three texts are exchanged with
// the dialog's own strings on OK; nothing leaves the dialog, so whatever is
// typed here reaches no output. The list is never filled.
class ObjectSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;
  static constexpr int kObjects = 1036;    // list box
  static constexpr int kTranslate = 1037;  // 30 characters
  static constexpr int kRotate = 1038;     // 30 characters
  static constexpr int kScale = 1039;      // 30 characters

  explicit ObjectSettingsDialog(QWidget* parent = nullptr);

  void accept() override;

  const std::string& TranslateText() const { return translate_; }
  const std::string& RotateText() const { return rotate_; }
  const std::string& ScaleText() const { return scale_; }

 private:
  std::string translate_;
  std::string rotate_;
  std::string scale_;
  QListWidget* objects_ = nullptr;
  QLineEdit* translateField_ = nullptr;
  QLineEdit* rotateField_ = nullptr;
  QLineEdit* scaleField_ = nullptr;
};

}  // namespace vistrel::ui
