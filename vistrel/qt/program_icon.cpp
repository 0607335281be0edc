/*
 * Turns the compiled-in XPM into a QIcon; QPixmap needs a QGuiApplication.
 */
#include "program_icon.h"

#include <QPixmap>

#include "vistrel_icon.xpm"

namespace vistrel::ui {

QIcon ProgramIcon() { return QIcon(QPixmap(vistrel_icon_xpm)); }

}  // namespace vistrel::ui
