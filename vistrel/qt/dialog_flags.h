#pragma once

#include <Qt>

namespace vistrel::ui {

// A caption bar with the system menu and close box on a fixed frame: the
// templates' modal frame. The main window adds the minimise button.
inline constexpr Qt::WindowFlags kTemplateDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

}  // namespace vistrel::ui
