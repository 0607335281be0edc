// Answering a modal window in a window test: the window programs' dialogs and
// message boxes run their own event loop, so a test's steps on them must be
// queued before the call that opens them. For tests on Qt's offscreen
// platform (suite::qt_test_main), which link Qt Widgets themselves.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace suite::test_qt {

// Calls `ask`, which must open a modal window of type Modal, and runs `look`
// on that window once it is up; `look` must end it. No such window, or one
// still open after `look`, fails the test, and the window left open is
// rejected, so no test waits on it.
template <typename Modal>
void OnModal(const std::function<void()>& ask, const std::function<void(Modal&)>& look) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
    if (modal == nullptr) {
      ADD_FAILURE() << "no modal window of the expected kind came up";
      return;
    }
    seen = true;
    look(*modal);
    if (modal->isVisible()) {
      ADD_FAILURE() << "the modal window is still open after the test's steps";
      modal->reject();
    }
  });
  ask();
  EXPECT_TRUE(seen);
}

}  // namespace suite::test_qt
