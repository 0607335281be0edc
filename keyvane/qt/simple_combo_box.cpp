/*
 * Joins an edit line and an open list into one control and keeps the two in step. A change of the
 * list's current row, by click or arrow key, ends in OnRowChanged, which copies the entry into the
 * edit and emits Picked. Clear and SetCurrentRow set quiet_ around their changes, so those report
 * nothing.
 */
#include "simple_combo_box.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace keyvane::ui {

SimpleComboBox::SimpleComboBox(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), list_(new QListWidget(this)) {
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  setFocusProxy(edit_);
  edit_->installEventFilter(this);
  connect(list_, &QListWidget::currentRowChanged, this, &SimpleComboBox::OnRowChanged);
}

void SimpleComboBox::Arrange(const QRect& rect, int editHeight) {
  setGeometry(rect);
  edit_->setGeometry(0, 0, rect.width(), editHeight);
  list_->setGeometry(0, editHeight, rect.width(), rect.height() - editHeight);
}

void SimpleComboBox::Clear() {
  quiet_ = true;
  list_->clear();
  edit_->clear();
  quiet_ = false;
}

void SimpleComboBox::AddItem(const std::string& text) {
  auto* item = new QListWidgetItem(QString::fromStdString(text));
  // The shown text is a conversion that bytes outside UTF-8 do not survive, so ItemText reads this
  // copy.
  item->setData(Qt::UserRole, QByteArray::fromStdString(text));
  list_->addItem(item);
}

int SimpleComboBox::Count() const { return list_->count(); }

std::string SimpleComboBox::ItemText(int row) const {
  const QListWidgetItem* item = list_->item(row);
  return item != nullptr ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
}

int SimpleComboBox::CurrentRow() const { return list_->selectedItems().isEmpty() ? -1 : list_->currentRow(); }

void SimpleComboBox::SetCurrentRow(int row) {
  quiet_ = true;
  list_->setCurrentRow(row);
  edit_->setText(QString::fromStdString(ItemText(row)));
  quiet_ = false;
}

void SimpleComboBox::OnRowChanged(int row) {
  if (quiet_ || row < 0) {
    return;
  }
  edit_->setText(QString::fromStdString(ItemText(row)));
  emit Picked(row);
}

bool SimpleComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && Count() > 0) {
      const int step = key == Qt::Key_Up ? -1 : 1;
      // With nothing current the row is -1, so Up gives -2 and Down 0, both clamped to 0. At
      // either end the row stays the same and Picked is not emitted.
      list_->setCurrentRow(std::clamp(list_->currentRow() + step, 0, Count() - 1));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace keyvane::ui
