/*
 * Turns prompt requests into modal Qt dialogs and their results back into plain values. Open and
 * save share one routine that differs in its accept mode, and an empty path stands for a dialog
 * left without a choice. Each call blocks until the user is done. The boxes belong to the window
 * given to SetParent and have no parent until then.
 */
#include "qt_prompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace keyvane::ui {
namespace {

QStringList NameFilters(const std::vector<FileFilter>& filters) {
  QStringList names;
  for (const FileFilter& filter : filters) {
    names << QString::fromStdString(filter.label + " (" + filter.pattern + ")");
  }
  return names;
}

// One dialog for both directions; the request says which file modes apply.
std::string AskFileName(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, QString::fromStdString(request.title));
  dialog.setAcceptMode(mode);
  dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // A file that exists is replaced without a question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  const QStringList filters = NameFilters(request.filters);
  dialog.setNameFilters(filters);
  // An index past the filters, or an empty filter list, leaves the dialog's own initial filter.
  if (request.selectedFilter < static_cast<std::size_t>(filters.size())) {
    dialog.selectNameFilter(filters.at(static_cast<qsizetype>(request.selectedFilter)));
  }
  // The extension a bare name gets follows the filter the user has selected,
  // so a name typed under the project filter saves a project.
  const auto suffixOf = [&request, &filters](const QString& selected) {
    const qsizetype index = filters.indexOf(selected);
    // The conditional yields a temporary string, a copy even when a filter is found; binding it to
    // the reference keeps it alive until the lambda returns. A text that matches no filter counts
    // as having no suffix of its own and gets the request's default.
    const std::string& own = index < 0 ? std::string() : request.filters.at(static_cast<std::size_t>(index)).suffix;
    return QString::fromStdString(own.empty() ? request.defaultSuffix : own);
  };
  dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
  // The suffix set above covers the filter shown first; this follows later changes. The lambdas
  // hold references to locals, which last through exec below.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, &suffixOf](const QString& selected) { dialog.setDefaultSuffix(suffixOf(selected)); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().constFirst().toStdString();
}

}  // namespace

void QtPrompts::ShowMessageBox(const MessageBoxRequest& request) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  if (request.icon == BoxIcon::Exclamation) icon = QMessageBox::Warning;
  if (request.icon == BoxIcon::Information) icon = QMessageBox::Information;
  QMessageBox box(icon, QString::fromStdString(request.title), QString::fromStdString(request.text), QMessageBox::Ok,
                  parent_);
  box.setTextFormat(Qt::PlainText);  // a path in a message is never markup
  box.exec();
}

Answer QtPrompts::Ask(const QuestionRequest& request) {
  const bool yesNo = request.buttons == QuestionButtons::YesNo;
  QMessageBox box(
      QMessageBox::Question, QString::fromStdString(request.title), QString::fromStdString(request.text),
      yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
      parent_);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Save);
  box.setEscapeButton(yesNo ? QMessageBox::No : QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::Save:
      return Answer::Save;
    case QMessageBox::Discard:
      return Answer::Discard;
    default:
      break;
  }
  // No and Cancel arrive here, as does closing the box or pressing Escape, through the escape
  // button set above.
  return yesNo ? Answer::No : Answer::Cancel;
}

std::string QtPrompts::AskOpenFileName(const FileDialogRequest& request) {
  return AskFileName(parent_, request, QFileDialog::AcceptOpen);
}

std::string QtPrompts::AskSaveFileName(const FileDialogRequest& request) {
  return AskFileName(parent_, request, QFileDialog::AcceptSave);
}

}  // namespace keyvane::ui
