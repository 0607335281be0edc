#pragma once

#include "prompts.h"

class QWidget;

namespace vistrel::ui {

// Prompts on QMessageBox and QFileDialog. The parent owns the boxes; it is set
// once the window that asks exists.
class QtPrompts : public Prompts {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }

  bool ShowMessageBox(const MessageBoxRequest& request) override;
  std::string AskOpenFileName(const FileDialogRequest& request) override;
  std::optional<int> AskNumber(const std::string& title, const std::string& label, int low, int high) override;

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace vistrel::ui
