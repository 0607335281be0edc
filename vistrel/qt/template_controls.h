#pragma once

// Controls of a dialog template, placed at their template position and size
// and named by their template number (labels and group boxes have none).

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace suite::qt {
class DialogUnits;
}  // namespace suite::qt

namespace vistrel::ui {

struct TemplateRect {
  int x, y, width, height;  // dialog units
};

// Static text, top-left aligned as a template's static text is.
QLabel* AddLabel(QWidget* parent, const suite::qt::DialogUnits& units, const QString& text, TemplateRect at);

// A group box frames the controls after it in the template but does not own
// them; it stays beneath them so it never takes their clicks.
QGroupBox* AddGroupBox(QWidget* parent, const suite::qt::DialogUnits& units, const QString& title, TemplateRect at);

// An edit field; maxLength 0 is the template's "no limit".
QLineEdit* AddEdit(QWidget* parent, const suite::qt::DialogUnits& units, int number, TemplateRect at, int maxLength);

QPushButton* AddButton(QWidget* parent, const suite::qt::DialogUnits& units, int number, const QString& text,
                       TemplateRect at);

QCheckBox* AddCheckBox(QWidget* parent, const suite::qt::DialogUnits& units, int number, const QString& text,
                       TemplateRect at);

// Read-only fields show the dialog's face colour behind their text, so they
// look different from the fields the user types into.
void MakeReadOnly(QLineEdit* field);

}  // namespace vistrel::ui
