// Keys pressed as a user presses them, for tests in a real X server
// (suite::xvfb_main): a window manager frames and activates the windows, and
// xdotool sends the keys through the X server, so they reach the program
// through its real event queue. For tests that link Qt Widgets themselves.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "suite/testing/test_files.h"

namespace suite::test_qt {

// What a real-keys test lacks on this machine ("" when nothing): a display,
// openbox or xdotool, named with their Debian packages.
inline std::string MissingForRealKeys() {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return "no X display and no xvfb-run (Debian package xvfb)";
  if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) return "no openbox (Debian package openbox)";
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) return "no xdotool (Debian package xdotool)";
  return "";
}

// openbox on the display for the object's lifetime: Start() returns once it
// has started (false if it never did within a minute); the destructor ends
// that one process.
class WindowManager {
 public:
  bool Start() {
    const std::filesystem::path ready = folder_.path() / "ready";
    process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                               QStringLiteral("touch ") + QString::fromStdString(ready.string())});
    return process_.waitForStarted(60000) && QTest::qWaitFor([&] { return std::filesystem::exists(ready); }, 60000);
  }
  ~WindowManager() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(10000);
  }

 private:
  test_files::TempDir folder_;
  QProcess process_;
};

// Shows `window`, waits until the window manager has made it the active
// window, and presses `keys` (xdotool's names, e.g. "alt+r") once, through
// the X server, to whichever window has the keyboard focus. False if the
// window never became active or xdotool failed.
inline bool PressRealKeys(QWidget& window, const QString& keys) {
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window, 60000)) return false;
  return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

// The pop-up menu that is up once the keys have been handled, waited for up
// to 30 s; null if none came up.
inline QMenu* ShownMenu() {
  QMenu* menu = nullptr;
  const bool shown = QTest::qWaitFor(
      [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 30000);
  return shown ? menu : nullptr;
}

// The texts of `menu`'s items as written (with their '&'), separators left out.
inline QStringList ItemTexts(const QMenu& menu) {
  QStringList items;
  for (const QAction* item : menu.actions()) {
    if (!item->isSeparator()) items << item->text();
  }
  return items;
}

}  // namespace suite::test_qt
