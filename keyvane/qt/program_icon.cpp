/*
 * Builds the program's icon from the XPM picture included here.
 */
#include "program_icon.h"

#include <QPixmap>

#include "keyvane_icon.xpm"

namespace keyvane::ui {

QIcon ProgramIcon() { return QIcon(QPixmap(keyvane_icon_xpm)); }

}  // namespace keyvane::ui
