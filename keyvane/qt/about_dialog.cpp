/*
 * Builds the About box wholly in its constructor: the icon, labels and button are children of the
 * dialog, placed in units measured from its font.
 */
#include "about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "dialog_template.h"
#include "program_icon.h"

namespace keyvane::ui {
namespace {

constexpr int kIconPixels = 32;

}  // namespace

// Template 100: 152 x 55 units, caption and system menu (close box), fixed frame.
AnimAboutDialog::AnimAboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setFont(suite::qt::TemplateFont(8));  // "MS Sans Serif" 8
  // The template font must be set before this line, because the units are measured from it and
  // every position below depends on them.
  const suite::qt::DialogUnits units(font());
  setWindowTitle(QStringLiteral("About Keyvane"));
  setWindowIcon(ProgramIcon());

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(kIconPixels, kIconPixels));
  units.Place(icon, 11, 17, 21, 20);
  AddLabel(this, units, "Keyvane Version .9a", 40, 10, 66, 8);
  AddLabel(this, units, "for POV-Ray", 40, 35, 59, 8);
  AddLabel(this, units, "Animator", 40, 23, 31, 8);

  QPushButton* ok = AddButton(this, units, kOk, "OK", 113, 7, 32, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ok->setFocus();

  // No layout manages the controls, so a resized window would not rearrange them; the size is
  // therefore fixed.
  setFixedSize(units.Size(152, 55));
}

}  // namespace keyvane::ui
