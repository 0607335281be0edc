#pragma once

#include <QIcon>

namespace keyvane::ui {

// Icon resource 128: the program's icon, for the main window (also when it is
// minimised) and the About box.
constexpr int kProgramIconResource = 128;

QIcon ProgramIcon();

}  // namespace keyvane::ui
