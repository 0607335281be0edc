#pragma once

// Controls of a dialog template, placed at their template position and size
// and named by their template number.

#include "suite/qt/dialog_units.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace keyvane::ui {

// A label of the template, top-left aligned as a static text is. Where the
// desktop font is wider than the template's, the label grows to the right to
// show its whole text instead of cutting it off.
QLabel* AddLabel(QWidget* parent, const suite::qt::DialogUnits& units, const char* text, int x, int y, int width,
                 int height);

// An edit of the template, named by its number.
QLineEdit* AddEdit(QWidget* parent, const suite::qt::DialogUnits& units, int number, int x, int y, int width,
                   int height);

// A push button of the template, named by its number.
QPushButton* AddButton(QWidget* parent, const suite::qt::DialogUnits& units, int number, const char* text, int x, int y,
                       int width, int height);

// An edit that takes the digits 0 to 9 and nothing else.
void MakeDigitsOnly(QLineEdit* edit);
// An edit that takes the digits 0 to 9 and one '.', a decimal number as typed.
void MakeDecimalOnly(QLineEdit* edit);

}  // namespace keyvane::ui
