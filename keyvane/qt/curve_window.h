// The Curve window: a non-modal, resizable window beside the main window
// with the plot of the selected variable and a "Save Picture..." button.
#pragma once

#include <QWidget>

#include <cstdint>

#include <keyvane/document.h>

class QPushButton;

namespace keyvane::ui {

class CurveWidget;
class Prompts;

class CurveWindow : public QWidget {
  Q_OBJECT

 public:
  CurveWindow(Prompts& prompts, QWidget* parent);

  // Plots `var` over frames 1 .. Total Frames (to its last keyframe when
  // frameCount is 0) from the values the series writes; nullptr shows that
  // no variable is selected. The title names the variable.
  void ShowVariable(const AnimVariable* var, std::uint32_t frameCount);

  CurveWidget* Plot() const { return plot_; }

  // Asks for a name and writes the plot as it stands as a PNG picture; a
  // picture that cannot be written is reported in a box.
  void SavePicture();

 private:
  Prompts& prompts_;
  CurveWidget* plot_ = nullptr;
  QPushButton* saveButton_ = nullptr;
};

}  // namespace keyvane::ui
