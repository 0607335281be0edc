// The Alt+letters of a window, for tests that check each letter belongs to
// one control. For tests that link Qt Widgets themselves.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>

namespace suite::test_qt {

// Every mnemonic of `window` and the widgets under it, keyed by its letter in
// lower case: the menu bars' titles, the texts of buttons and check boxes,
// the titles of group boxes and the texts of labels with a buddy (a label
// without one has no Alt+letter). Each value lists the texts, without their
// '&', that carry that letter, in the order found; "&&" is a plain '&'. A
// letter listed with two texts is reached by two controls.
inline std::map<QChar, QStringList> Mnemonics(const QWidget& window) {
  std::map<QChar, QStringList> owners;
  const auto add = [&owners](const QString& text) {
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QLatin1Char('&'), at + 2)) {
      if (text.at(at + 1) == QLatin1Char('&')) continue;
      QString plain = text;
      owners[text.at(at + 1).toLower()] << plain.remove(at, 1).replace(QStringLiteral("&&"), QStringLiteral("&"));
      return;
    }
  };
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) add(button->text());
  for (const QGroupBox* group : window.findChildren<QGroupBox*>()) add(group->title());
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->buddy() != nullptr) add(label->text());
  }
  for (const QMenuBar* bar : window.findChildren<QMenuBar*>()) {
    for (const QAction* menu : bar->actions()) add(menu->text());
  }
  return owners;
}

}  // namespace suite::test_qt
