#pragma once

#include <QApplication>

namespace keyvane::ui {

// The program object: creates the main window, runs it modally and ends the
// program when it closes, by whatever command. Nothing is asked or saved at
// the end.
class AnimApp : public QApplication {
  Q_OBJECT

 public:
  AnimApp(int& argc, char** argv);

  // Runs the main window to its end; the program's exit status.
  int InitInstance();
};

}  // namespace keyvane::ui
