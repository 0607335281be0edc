/*
 * Puts a curve plot above a save button, gives the plot the curve of whatever variable it is
 * handed, and writes a grab of the plot to a PNG file. Title and curve change together on each
 * ShowVariable. The dialogs go through the Prompts object, which is held by reference and so must
 * outlive the window.
 */
#include "curve_window.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>

#include <keyvane/curve.h>

#include "curve_widget.h"
#include "prompts.h"

namespace keyvane::ui {

CurveWindow::CurveWindow(Prompts& prompts, QWidget* parent) : QWidget(parent, Qt::Window), prompts_(prompts) {
  setWindowTitle(QStringLiteral("Curve"));
  plot_ = new CurveWidget(this);
  plot_->setObjectName(QStringLiteral("curvePlot"));
  saveButton_ = new QPushButton(QStringLiteral("Save Picture\u2026"), this);
  saveButton_->setObjectName(QStringLiteral("savePicture"));
  connect(saveButton_, &QPushButton::clicked, this, &CurveWindow::SavePicture);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(saveButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plot_, 1);
  layout->addLayout(buttons);
}

void CurveWindow::ShowVariable(const AnimVariable* var, std::uint32_t frameCount) {
  if (!var) {
    setWindowTitle(QStringLiteral("Curve"));
    plot_->SetCurve(std::nullopt);
    return;
  }
  setWindowTitle(QStringLiteral("Curve - ") + QString::fromStdString(var->name));
  plot_->SetCurve(CurveOf(*var, frameCount));
}

void CurveWindow::SavePicture() {
  const std::string path =
      prompts_.AskSaveFileName({"Save Picture", {{"PNG Picture", "*.png", "png"}}, 0, "png", false});
  // An empty path means no name was chosen: nothing is written and no box appears.
  if (path.empty()) return;
  const QImage picture = plot_->grab().toImage();
  if (!picture.save(QString::fromStdString(path), "PNG")) {
    prompts_.ShowMessageBox({"Cannot write " + path, "Keyvane", BoxIcon::Exclamation, BoxButtons::Ok});
  }
}

}  // namespace keyvane::ui
