// The main window in a real X server under openbox: one Alt+R, pressed
// through the X server, opens the Render menu (the Render Scene button has
// Alt+S, so the letter is the menu's alone).

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include "camera_dialog.h"
#include "recording_prompts.h"
#include "suite/testing/qt_real_keys.h"
#include "suite/testing/test_files.h"

namespace vistrel::ui {
namespace {

TEST(MnemonicXvfbTest, OneAltROpensTheRenderMenu) {
  if (const std::string missing = suite::test_qt::MissingForRealKeys(); !missing.empty()) GTEST_SKIP() << missing;
  suite::test_qt::WindowManager manager;
  ASSERT_TRUE(manager.Start()) << "openbox never started";
  suite::test_files::TempDir folder;
  suite::test_files::WriteFile(folder.path() / "scene.pov",
                               "camera { location <0,0,0> look_at <0,0,1> cam_angle <0,0,0> }\n");
  RecordingPrompts prompts;
  CameraDialog dialog(prompts);
  prompts.openAnswers.push_back((folder.path() / "scene.pov").string());
  dialog.Command(CameraDialog::kCommandOpen)->trigger();

  ASSERT_TRUE(suite::test_qt::PressRealKeys(dialog, QStringLiteral("alt+r")));
  QMenu* menu = suite::test_qt::ShownMenu();
  ASSERT_NE(menu, nullptr) << "one Alt+R opened no menu";
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->title(), "&Render");
  EXPECT_EQ(suite::test_qt::ItemTexts(*menu),
            QStringList({"&Current", "&Free", "&Series", "S&top", "&Preview Animation"}));
  menu->close();
}

}  // namespace
}  // namespace vistrel::ui
