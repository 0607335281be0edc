#pragma once

#include <QDialog>

namespace vistrel::ui {

// The About box, template 100. It has no handlers of its own: OK, Escape or
// the close box end it.
class CameraAboutDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kOk = 1;  // default push button "OK"

  explicit CameraAboutDialog(QWidget* parent = nullptr);
};

}  // namespace vistrel::ui
