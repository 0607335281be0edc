#pragma once

#include <QIcon>

namespace keyvane::ui {

// Returns the program's icon (the first version's icon resource 128), for the
// main window, also when it is minimised, and the About box.
QIcon ProgramIcon();

}  // namespace keyvane::ui
