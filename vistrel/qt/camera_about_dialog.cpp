/*
 * Builds the About box entirely in its constructor: controls are placed in units measured from the
 * dialog's font, and OK is wired to accept(), which ends the caller's exec().
 */
#include "camera_about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "dialog_flags.h"
#include "suite/qt/dialog_units.h"
#include "program_icon.h"
#include "template_controls.h"

namespace vistrel::ui {
namespace {

constexpr int kIconPixels = 32;

}  // namespace

// Template 100: 182 x 82 units, "MS Sans Serif" 8.
CameraAboutDialog::CameraAboutDialog(QWidget* parent) : QDialog(parent, kTemplateDialogFlags) {
  setFont(suite::qt::TemplateFont(8));
  // Measured from the font just set, so setFont must stay above this line.
  const suite::qt::DialogUnits units(font());
  setWindowTitle(QStringLiteral("About Vistrel"));
  setWindowIcon(ProgramIcon());

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(kIconPixels, kIconPixels));
  units.Place(icon, 11, 17, 21, 20);
  AddLabel(this, units, QStringLiteral("Vistrel Version 1.0b2"), {40, 10, 90, 8});
  QLabel* about = AddLabel(this, units,
                           QStringLiteral("Camera animator for POV-Ray: moves a scene's camera, straight or "
                                          "around its target, and writes one scene file per frame."),
                           {40, 25, 82, 48});
  // Unwrapped, the sentence would run on one line and be cut off at the label's width.
  about->setWordWrap(true);

  QPushButton* ok = AddButton(this, units, kOk, QStringLiteral("OK"), {142, 7, 32, 14});
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ok->setFocus();

  // Uses the same units as the controls, so the frame scales with them when the font differs.
  setFixedSize(units.Size(182, 82));
}

}  // namespace vistrel::ui
