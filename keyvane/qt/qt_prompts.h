#pragma once

#include "prompts.h"

class QWidget;

namespace keyvane::ui {

// Prompts on QMessageBox and QFileDialog, owned by the window they belong to.
class QtPrompts : public Prompts {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }

  void ShowMessageBox(const MessageBoxRequest& request) override;
  Answer Ask(const QuestionRequest& request) override;
  std::string AskOpenFileName(const FileDialogRequest& request) override;
  std::string AskSaveFileName(const FileDialogRequest& request) override;

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace keyvane::ui
