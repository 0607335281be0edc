#pragma once

#include <QDialog>

namespace keyvane::ui {

// The About box, template 100. It has no handlers of its own: OK or the close
// box ends it.
class AnimAboutDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kOk = 1;  // default push button "OK"

  explicit AnimAboutDialog(QWidget* parent = nullptr);
};

}  // namespace keyvane::ui
