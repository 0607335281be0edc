#pragma once

#include <QWidget>

#include <string>

class QLineEdit;
class QListWidget;

namespace keyvane::ui {

// A "simple" combo box: an edit line above a list that is always open. The
// edit line takes the focus and shows the picked entry; Up and Down in it move
// through the list as clicks on the list do.
class SimpleComboBox : public QWidget {
  Q_OBJECT

 public:
  explicit SimpleComboBox(QWidget* parent = nullptr);

  // Lays the edit line and the list out in `rect`; the edit line is
  // `editHeight` pixels high.
  void Arrange(const QRect& rect, int editHeight);

  void Clear();
  // Entries keep their text byte for byte, whatever its encoding; the list
  // shows it as UTF-8.
  void AddItem(const std::string& text);
  int Count() const;
  std::string ItemText(int row) const;
  int CurrentRow() const;  // -1 when no entry is selected
  // Selects `row` without reporting it as picked.
  void SetCurrentRow(int row);

  QLineEdit* EditLine() const { return edit_; }
  QListWidget* List() const { return list_; }

 signals:
  // The user picked entry `row`, by a click or an arrow key.
  void Picked(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnRowChanged(int row);

  QLineEdit* edit_;
  QListWidget* list_;
  bool quiet_ = false;  // set while the program itself changes the selection
};

}  // namespace keyvane::ui
