// The Preview box in a real X server with the real POV-Ray: examples/camera.pov
// opened, Render Scene pressed, and the box's pixels on the screen compared
// with POV-Ray's own render of the same view at the box's size. The window
// with its picture is kept as a screenshot in the build folder.

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "camera_dialog.h"
#include "suite/testing/child_process.h"
#include "suite/qt/dialog_units.h"
#include "suite/qt/povray_process.h"
#include "preview_box.h"
#include "preview_renderer.h"
#include "recording_prompts.h"
#include "suite/testing/test_files.h"

namespace vistrel::ui {
namespace {

constexpr int kRenderWait = 300000;

TEST(PreviewXvfbTest, RenderSceneShowsPovRaysOwnPictureOfTheStartView) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display and no xvfb-run (Debian package xvfb)";
  if (suite::qt::FindRenderer().isEmpty()) GTEST_SKIP() << "povray is not on PATH (Debian package povray)";
  const std::string scene = std::string(VISTREL_EXAMPLES_DIR) + "/camera.pov";

  RecordingPrompts prompts;
  CameraDialog dialog(prompts);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  prompts.openAnswers.push_back(scene);
  dialog.Command(CameraDialog::kCommandOpen)->trigger();
  auto* renderScene = dialog.findChild<QPushButton*>(suite::qt::ControlName(CameraDialog::kRenderScene));
  ASSERT_TRUE(renderScene->isEnabled());
  auto* renderer = dialog.findChild<PreviewRenderer*>(QStringLiteral("previewRenderer"));
  QSignalSpy rendered(renderer, &PreviewRenderer::Rendered);
  QTest::mouseClick(renderScene, Qt::LeftButton);
  ASSERT_TRUE(rendered.wait(kRenderWait)) << "no picture came";
  auto* box = dialog.findChild<PreviewBox*>(QStringLiteral("preview"));
  QTest::qWait(0);
  // What the screen shows, once the window has painted the picture.
  QImage screen;
  const QPoint at = box->mapTo(&dialog, QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    box->repaint();
    screen = dialog.screen()->grabWindow(dialog.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return screen.pixel(at + QPoint(box->width() / 2, 2)) != dialog.palette().window().color().rgb();
  }));
  std::filesystem::create_directories(VISTREL_ARTEFACTS_DIR);
  EXPECT_TRUE(screen.save(QStringLiteral(VISTREL_ARTEFACTS_DIR "/vistrel-preview.png"), "PNG"));

  // POV-Ray's own render of the start view at the box's size.
  const suite::test_files::TempDir folder;
  std::string text = suite::test_files::ReadFile(scene);
  text.replace(text.find("cam_angle <"), 9, "rotate");  // the marker, not the comment above it
  suite::test_files::WriteFile(folder.path() / "view.pov", text);
  const suite::test_process::CommandResult render = suite::test_process::RunCommand(
      "cd '" + folder.path().string() + "' && povray +Iview.pov +Oreference.png +FN +W" + std::to_string(box->width()) +
      " +H" + std::to_string(box->height()) + " -A -D -P");
  ASSERT_EQ(render.status, 0) << render.output;
  const QImage reference =
      QImage(QString::fromStdString(folder / "reference.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(reference.size(), box->size());

  int differing = 0;
  for (int y = 0; y < reference.height(); ++y) {
    for (int x = 0; x < reference.width(); ++x) {
      if ((screen.pixel(at.x() + x, at.y() + y) & 0xffffff) != (reference.pixel(x, y) & 0xffffff)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "pixels of the box that differ from POV-Ray's render, of "
                          << reference.width() * reference.height();
  EXPECT_TRUE(prompts.boxes.empty());
}

}  // namespace
}  // namespace vistrel::ui
