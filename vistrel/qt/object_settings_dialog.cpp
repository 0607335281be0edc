/*
 * Lays out a fixed-size form with a list box, three length-limited edits and the OK and Cancel
 * buttons. The constructor creates the controls from template coordinates and keeps pointers to
 * the edits. OK runs the accept override, which copies the edits' texts into the strings the
 * getters return; Cancel goes to QDialog::reject and leaves those strings as they were.
 */
#include "object_settings_dialog.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialog_flags.h"
#include "suite/qt/dialog_units.h"
#include "template_controls.h"

namespace vistrel::ui {
namespace {

constexpr int kAnimateLimit = 30;

}  // namespace

// Template 137: 216 x 165 units, "MS Sans Serif" 8. The template places the
// list box and the edits; their labels stand just above them.
ObjectSettingsDialog::ObjectSettingsDialog(QWidget* parent) : QDialog(parent, kTemplateDialogFlags) {
  // Must come before units is built, because the dialog units are taken from font(); a later font
  // change would leave the controls placed for the old one.
  setFont(suite::qt::TemplateFont(8));
  const suite::qt::DialogUnits units(font());
  setWindowTitle(QStringLiteral("Object Settings"));

  AddLabel(this, units, QStringLiteral("OBJECTS"), {13, 15, 40, 8});
  objects_ = new QListWidget(this);
  suite::qt::NameControl(objects_, kObjects);
  objects_->setSortingEnabled(true);
  objects_->setSelectionMode(QAbstractItemView::MultiSelection);
  objects_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  units.Place(objects_, 13, 25, 92, 122);

  AddGroupBox(this, units, QStringLiteral("Animate"), {115, 21, 86, 102});
  AddLabel(this, units, QStringLiteral("Translate"), {123, 33, 60, 8});
  translateField_ = AddEdit(this, units, kTranslate, {123, 42, 66, 15}, kAnimateLimit);
  AddLabel(this, units, QStringLiteral("Rotate"), {123, 60, 60, 8});
  rotateField_ = AddEdit(this, units, kRotate, {123, 69, 66, 15}, kAnimateLimit);
  AddLabel(this, units, QStringLiteral("Scale"), {123, 87, 60, 8});
  scaleField_ = AddEdit(this, units, kScale, {123, 96, 66, 15}, kAnimateLimit);

  QPushButton* ok = AddButton(this, units, kOk, QStringLiteral("OK"), {116, 125, 86, 14});
  ok->setDefault(true);
  // accept is virtual, so this connection reaches the override below and the texts are copied
  // before the dialog closes.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  QPushButton* cancel = AddButton(this, units, kCancel, QStringLiteral("Cancel"), {116, 141, 86, 14});
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  setFixedSize(units.Size(216, 165));
}

// Copies the fields before the base call, which hides the dialog and ends exec with Accepted.
void ObjectSettingsDialog::accept() {
  translate_ = translateField_->text().toStdString();
  rotate_ = rotateField_->text().toStdString();
  scale_ = scaleField_->text().toStdString();
  QDialog::accept();
}

}  // namespace vistrel::ui
