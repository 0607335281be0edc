// The main window in a real X server under openbox: one Alt+E, pressed
// through the X server, opens the Edit menu.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <keyvane/document.h>

#include "anim_dialog.h"
#include "recording_prompts.h"
#include "suite/testing/qt_real_keys.h"

namespace keyvane::ui {
namespace {

TEST(MnemonicXvfbTest, OneAltEOpensTheEditMenu) {
  if (const std::string missing = suite::test_qt::MissingForRealKeys(); !missing.empty()) GTEST_SKIP() << missing;
  suite::test_qt::WindowManager manager;
  ASSERT_TRUE(manager.Start()) << "openbox never started";
  AnimDocument document;
  RecordingPrompts prompts;
  AnimDialog window{document, prompts};

  ASSERT_TRUE(suite::test_qt::PressRealKeys(window, QStringLiteral("alt+e")));
  QMenu* menu = suite::test_qt::ShownMenu();
  ASSERT_NE(menu, nullptr) << "one Alt+E opened no menu";
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->title(), "&Edit");
  EXPECT_EQ(suite::test_qt::ItemTexts(*menu),
            QStringList({"&Undo", "&Redo", "&Change Keyframe\u2026", "&Delete Keyframe"}));
  menu->close();
}

}  // namespace
}  // namespace keyvane::ui
