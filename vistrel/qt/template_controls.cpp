/*
 * Creates the Qt controls of a dialog from template coordinates. Each Add function makes its
 * widget a child of the given parent, which then owns it, positions it through the shared Place
 * helper and returns it for further setup. Those that take a number also name the widget with it
 * through NameControl, so it can be found later by ControlName.
 */
#include "template_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "suite/qt/dialog_units.h"

namespace vistrel::ui {
namespace {

void Place(QWidget* widget, const suite::qt::DialogUnits& units, TemplateRect at) {
  units.Place(widget, at.x, at.y, at.width, at.height);
}

// The frame runs through the middle of the title, as a template's group box
// draws it, so the controls inside keep their distance from the frame.
constexpr const char* kGroupBoxStyle =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 0.5em; padding: 0 2px; }";

}  // namespace

QLabel* AddLabel(QWidget* parent, const suite::qt::DialogUnits& units, const QString& text, TemplateRect at) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Place(label, units, at);
  return label;
}

QGroupBox* AddGroupBox(QWidget* parent, const suite::qt::DialogUnits& units, const QString& title, TemplateRect at) {
  auto* box = new QGroupBox(title, parent);
  box->setStyleSheet(QString::fromLatin1(kGroupBoxStyle));
  Place(box, units, at);
  // Puts the box under the siblings that already exist; later ones are stacked above it anyway, so
  // the order of the Add calls does not matter.
  box->lower();
  return box;
}

QLineEdit* AddEdit(QWidget* parent, const suite::qt::DialogUnits& units, int number, TemplateRect at, int maxLength) {
  auto* field = new QLineEdit(parent);
  suite::qt::NameControl(field, number);
  // Skipped for 0, since setMaxLength(0) would let nothing be typed; the field then keeps Qt's
  // default of 32767.
  if (maxLength > 0) field->setMaxLength(maxLength);
  Place(field, units, at);
  return field;
}

QPushButton* AddButton(QWidget* parent, const suite::qt::DialogUnits& units, int number, const QString& text,
                       TemplateRect at) {
  auto* button = new QPushButton(text, parent);
  suite::qt::NameControl(button, number);
  Place(button, units, at);
  return button;
}

QCheckBox* AddCheckBox(QWidget* parent, const suite::qt::DialogUnits& units, int number, const QString& text,
                       TemplateRect at) {
  auto* box = new QCheckBox(text, parent);
  suite::qt::NameControl(box, number);
  Place(box, units, at);
  return box;
}

void MakeReadOnly(QLineEdit* field) {
  field->setReadOnly(true);
  QPalette palette = field->palette();
  // Without a colour group, setBrush changes the active, inactive and disabled states alike. The
  // palette is a copy, so it takes effect only once it is set back.
  palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
  field->setPalette(palette);
}

}  // namespace vistrel::ui
