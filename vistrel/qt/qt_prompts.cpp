/*
 * Puts the program's questions to the user in blocking Qt dialogs, converting standard strings to
 * Qt types and the answers back. Each method opens its dialog on parent_, waits for it to close
 * and returns a plain value: a bool, a path that is empty on cancel, or an optional number. While
 * parent_ is null the dialogs have no parent.
 */
#include "qt_prompts.h"

#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace vistrel::ui {
namespace {

QMessageBox::Icon BoxIconOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Warning:
      return QMessageBox::Warning;
    case BoxIcon::Question:
      return QMessageBox::Question;
    case BoxIcon::Information:
      return QMessageBox::Information;
    case BoxIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QStringList NameFilters(const std::vector<FileFilter>& filters) {
  QStringList names;
  for (const FileFilter& filter : filters) {
    // Label "All Files" with pattern "*.*" becomes "All Files (*.*)", the form in which
    // QFileDialog finds the pattern.
    names << QString::fromStdString(filter.label + " (" + filter.pattern + ")");
  }
  return names;
}

}  // namespace

bool QtPrompts::ShowMessageBox(const MessageBoxRequest& request) {
  const bool yesNo = request.buttons == BoxButtons::YesNo;
  QMessageBox box(BoxIconOf(request.icon), QString::fromStdString(request.title), QString::fromStdString(request.text),
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);  // a path in a message is never markup
  const int answer = box.exec();
  // Escape counts as No in a Yes/No box, giving false; in a box with only OK it counts as OK,
  // giving true.
  return answer == (yesNo ? QMessageBox::Yes : QMessageBox::Ok);
}

std::string QtPrompts::AskOpenFileName(const FileDialogRequest& request) {
  QFileDialog dialog(parent_, QString::fromStdString(request.title), QFile::decodeName(request.folder.c_str()));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QStringList filters = NameFilters(request.filters);
  dialog.setNameFilters(filters);
  // An index past the end, which includes any index into an empty list, leaves the dialog's own
  // choice of filter.
  if (request.selectedFilter < static_cast<std::size_t>(filters.size())) {
    dialog.selectNameFilter(filters.at(static_cast<qsizetype>(request.selectedFilter)));
  }
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // The path in the file system's own encoding, so any name opens again.
  return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

std::optional<int> QtPrompts::AskNumber(const std::string& title, const std::string& label, int low, int high) {
  bool ok = false;
  // Starts at low and steps by 1 within low to high. On cancel getInt still returns a number, so
  // only ok tells the two apart.
  const int number = QInputDialog::getInt(parent_, QString::fromStdString(title), QString::fromStdString(label), low,
                                          low, high, 1, &ok);
  if (!ok) return std::nullopt;
  return number;
}

}  // namespace vistrel::ui
