/*
 * Keeps the document and prompts on InitInstance's stack, declared before the dialog so that they
 * outlive it.
 */
#include "anim_app.h"

#include "anim_dialog.h"
#include "program_icon.h"
#include "qt_prompts.h"

namespace keyvane::ui {

AnimApp::AnimApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Keyvane"));
  setWindowIcon(ProgramIcon());
}

int AnimApp::InitInstance() {
  AnimDocument document;
  QtPrompts prompts;
  AnimDialog dialog(document, prompts);
  // The dialog takes the prompts at construction, so their parent can only be set afterwards.
  prompts.SetParent(&dialog);
  dialog.exec();
  return 0;
}

}  // namespace keyvane::ui
