// The Preview box and the view renders on the offscreen platform, with a
// stand-in renderer first on PATH: what is rendered and how, a newer request
// ending the older, a failed render's box, and a machine without POV-Ray.

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "camera_dialog.h"
#include "suite/qt/dialog_units.h"
#include "preview_box.h"
#include "preview_renderer.h"
#include "recording_prompts.h"
#include "series_renderer.h"
#include "suite/testing/stand_in_renderer.h"
#include "template_controls.h"
#include "suite/testing/test_files.h"

namespace vistrel::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using D = CameraDialog;

const std::string kScene = "camera { location <0,0,0> look_at <0,0,1> cam_angle <0,0,0> }\nsphere { 0, 1 }\n";
// Long enough for any machine: a render that is never done fails here, not
// in ctest's timeout.
constexpr int kRenderWait = 60000;

struct RendererRun {
  long pid = 0;
  // The folder the render ran in: one that is gone after a view render, the frames' own folder for
  // a series.
  std::string folder;
  std::vector<std::string> arguments;
};

// Splits each log line at white space into the pid, the folder and then the arguments in their
// order, so a folder with a space in its path would spill into the arguments. An empty log gives
// no runs.
std::vector<RendererRun> Runs(const std::string& log) {
  std::vector<RendererRun> runs;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    RendererRun run;
    words >> run.pid >> run.folder;
    for (std::string word; words >> word;) run.arguments.push_back(word);
    runs.push_back(run);
  }
  return runs;
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_.emplace(prompts_);
    dialog_->show();
    // A fatal failure here keeps the test body from running. Once the window is exposed it is laid
    // out, so the box has the size the render arguments are compared with.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&*dialog_));
  }
  // A test that expects a box takes it out with std::exchange; whatever is left in the list fails
  // here.
  void TearDown() override { EXPECT_THAT(prompts_.boxes, IsEmpty()) << "message boxes no step expected"; }

  const std::filesystem::path& Folder() const { return folder_.path(); }

  // The file and the queued answer must both be there before the trigger, which asks for the path
  // and reads the scene before it returns. Called again, it rewrites the same file and opens it
  // once more.
  void Open(const std::string& text = kScene) {
    suite::test_files::WriteFile(Folder() / "scene.pov", text);
    prompts_.openAnswers.push_back((Folder() / "scene.pov").string());
    dialog_->Command(D::kCommandOpen)->trigger();
  }

  PreviewBox* Box() { return dialog_->findChild<PreviewBox*>(QStringLiteral("preview")); }
  PreviewRenderer* Renderer() { return dialog_->findChild<PreviewRenderer*>(QStringLiteral("previewRenderer")); }
  QPushButton* RenderScene() { return dialog_->findChild<QPushButton*>(suite::qt::ControlName(D::kRenderScene)); }
  // Found by its place, the second entry of the menu bar: a menu put in before it would break the
  // tests that use this.
  QAction* RenderMenu() { return dialog_->findChild<QMenuBar*>()->actions().at(1); }

  // Waits for the picture of the request just made.
  void WaitForPicture() {
    // The spy sees only signals sent after it is made, so nothing may run the event loop between
    // the request and this call. The assertion ends this helper alone; the calling test goes on.
    QSignalSpy rendered(Renderer(), &PreviewRenderer::Rendered);
    ASSERT_TRUE(rendered.wait(kRenderWait)) << "no picture came";
  }

  // The colour near the box's top left corner (pixel 2,2) as it is painted.
  QRgb ShownColour() {
    const QImage shown = Box()->grab().toImage();
    // The mask drops the alpha byte, which leaves 0xRRGGBB to compare with.
    return shown.pixel(2, 2) & 0xffffff;
  }

  suite::test_qt::StandInRenderer standIn_;  // before the dialog: it looks for POV-Ray as it starts
  suite::test_files::TempDir folder_;
  RecordingPrompts prompts_;
  std::optional<CameraDialog> dialog_;
};

TEST_F(PreviewTest, RenderSceneAndCurrentRenderTheStartViewAtTheBoxSize) {
  EXPECT_FALSE(RenderScene()->isEnabled()) << "no scene yet";
  EXPECT_FALSE(RenderMenu()->isEnabled());
  Open();
  EXPECT_TRUE(RenderScene()->isEnabled());
  EXPECT_TRUE(dialog_->Command(D::kCommandRenderCurrent)->isEnabled());
  EXPECT_TRUE(dialog_->Command(D::kCommandRenderStop)->isEnabled());
  EXPECT_TRUE(dialog_->Command(D::kCommandRenderFree)->isEnabled());
  EXPECT_FALSE(dialog_->Command(D::kCommandRenderSeries)->isEnabled()) << "no series written yet";

  // No steps or stop values are typed: the start view needs only the scene.
  QTest::mouseClick(RenderScene(), Qt::LeftButton);
  WaitForPicture();
  EXPECT_EQ(ShownColour(), 0x2080c0u);
  // The start view keeps the scene's own text, numbers included; only the word cam_angle has
  // become rotate, which POV-Ray understands.
  EXPECT_EQ(standIn_.Scene(), "camera { location <0,0,0> look_at <0,0,1> rotate <0,0,0> }\nsphere { 0, 1 }\n");
  const std::vector<RendererRun> runs = Runs(standIn_.Log());
  ASSERT_EQ(runs.size(), 1u);
  const QSize size = Box()->size();
  // The size is the box's own: a box of 320 by 240 gives +W320 +H240. As the render runs in a
  // folder of its own, +L names the scene's folder, where files the scene includes are still
  // found.
  EXPECT_THAT(runs[0].arguments,
              ElementsAre("+Iview.pov", "+Oview.png", "+FN", "+W" + std::to_string(size.width()),
                          "+H" + std::to_string(size.height()), "-A", "-D", "-P", "+L" + folder_.path().string()));
  EXPECT_FALSE(std::filesystem::exists(runs[0].folder)) << "the render's folder stays behind";

  // Another colour, so that the second picture can't be mistaken for the first one still standing
  // in the box.
  standIn_.SetPicture(QColor(0x10, 0xe0, 0x30));
  dialog_->Command(D::kCommandRenderCurrent)->trigger();
  WaitForPicture();
  EXPECT_EQ(ShownColour(), 0x10e030u);

  // It is the same path with the same text, and the picture is dropped all the same.
  Open();
  EXPECT_TRUE(Box()->Picture().isNull()) << "another scene opened: the old view goes";
}

TEST_F(PreviewTest, ANewerRequestEndsTheOlderRenderAndRemovesItsFiles) {
  Open();
  standIn_.SetMode(suite::test_qt::StandInMode::Sleep);
  QTest::mouseClick(RenderScene(), Qt::LeftButton);
  // The process starts on its own time. Its log line shows that it is up, and gives the pid and
  // folder checked below.
  QTRY_VERIFY_WITH_TIMEOUT(!standIn_.Log().empty(), kRenderWait);
  const RendererRun older = Runs(standIn_.Log()).at(0);
  EXPECT_TRUE(std::filesystem::exists(older.folder));
  EXPECT_TRUE(Renderer()->Running());
  EXPECT_TRUE(RenderScene()->isEnabled()) << "the window goes on while POV-Ray works";

  // Switched only once the first run is logged, so that the first one sleeps and the second one
  // draws.
  standIn_.SetMode(suite::test_qt::StandInMode::Picture);
  // Made before the click, to catch a Failed sent while the click is still ending the older
  // render.
  QSignalSpy failed(Renderer(), &PreviewRenderer::Failed);
  QTest::mouseClick(RenderScene(), Qt::LeftButton);
  // Signal 0 sends nothing and only asks whether the pid exists. A process that has ended but was
  // not waited for still counts as existing, so the click must have both ended and reaped the
  // older one before it returned; no event loop runs in between.
  EXPECT_NE(::kill(static_cast<pid_t>(older.pid), 0), 0) << "the older render still runs";
  EXPECT_FALSE(std::filesystem::exists(older.folder));
  WaitForPicture();
  EXPECT_EQ(ShownColour(), 0x2080c0u);
  EXPECT_EQ(failed.count(), 0) << "the ended render is no failure";
}

TEST_F(PreviewTest, AFailedRenderQuotesPovRaysFirstErrorLine) {
  Open();
  standIn_.SetMode(suite::test_qt::StandInMode::Fail);
  QSignalSpy failed(Renderer(), &PreviewRenderer::Failed);
  dialog_->Command(D::kCommandRenderCurrent)->trigger();
  ASSERT_TRUE(failed.wait(kRenderWait));
  const std::string path = (Folder() / "scene.pov").string();
  // The box names the scene the user opened, while the quoted line names view.pov, the file
  // POV-Ray was given. Taking the boxes out leaves none for TearDown to complain of.
  EXPECT_THAT(
      std::exchange(prompts_.boxes, {}),
      ElementsAre(WarningBox("Render Error", "POV-Ray could not render " + path +
                                                 ":\nFile 'view.pov' line 2: Parse Error: Expected 'object "
                                                 "or directive', undeclared identifier 'Pilar' found instead")));
  const RendererRun run = Runs(standIn_.Log()).at(0);
  // A failed render removes its folder just as a finished one does.
  EXPECT_FALSE(std::filesystem::exists(run.folder));
}

// Declared here for the tests above its definition.
void TypeSeries(CameraDialog& dialog, const QString& prefix);

TEST_F(PreviewTest, StopRendersTheLastFrameOfTheMove) {
  Open();
  for (const auto& [number, text] : std::vector<std::pair<int, QString>>{{D::kFps, "10"},
                                                                         {D::kTime, "1"},
                                                                         {D::kStopLocation, "<10,0,0>"},
                                                                         {D::kStopLookAt, "<0,0,1>"},
                                                                         {D::kAngleStop, "<0,90,0>"}}) {
    auto* field = dialog_->findChild<QLineEdit*>(suite::qt::ControlName(number));
    // Focus that comes by Tab makes a QLineEdit select its text, so the keys replace what the
    // field held instead of adding to it.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
  }
  dialog_->Command(D::kCommandRenderStop)->trigger();
  WaitForPicture();
  // 10 FPS for 1 second is ten frames, and the last stands exactly at the stop values. Moved
  // values are written with four decimals, unlike the start view, which keeps the scene's text.
  EXPECT_EQ(standIn_.Scene(),
            "camera { location <10.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate "
            "<0.0000,90.0000,0.0000> }\nsphere { 0, 1 }\n");
  // Ten frames numbered from 0 end at 000009, and without a prefix that is the whole file name.
  EXPECT_FALSE(std::filesystem::exists(Folder() / "000009.pov")) << "a view writes no frame";
}

// With Loop the last frame is back at the start: Stop shows the turn, the
// camera at the stop values.
TEST_F(PreviewTest, StopOfALoopRendersItsTurn) {
  Open();
  TypeSeries(*dialog_, QString());
  // Ticked after the stop values are in. The scene expected below is the same as for a Stop
  // without Loop: x = 10, turned by 90 degrees.
  QTest::mouseClick(dialog_->findChild<QCheckBox*>(suite::qt::ControlName(D::kLoop)), Qt::LeftButton);
  dialog_->Command(D::kCommandRenderStop)->trigger();
  WaitForPicture();
  EXPECT_EQ(standIn_.Scene(),
            "camera { location <10.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate "
            "<0.0000,90.0000,0.0000> }\nsphere { 0, 1 }\n");
}

// Free asks for a frame (numbered as its file, from 0) and shows that frame
// of the move: of ten frames to x = 10, frame 4 stands at x = 5.
TEST_F(PreviewTest, FreeRendersTheFrameAskedFor) {
  Open();
  TypeSeries(*dialog_, QString());
  auto* fps = dialog_->findChild<QLineEdit*>(suite::qt::ControlName(D::kFps));
  // Selected first, so that 10 replaces the 3 TypeSeries left. No Tab follows: the command must
  // take the text as it stands in the field.
  fps->selectAll();
  QTest::keyClicks(fps, QStringLiteral("10"));  // ten frames
  prompts_.numberAnswers.push_back(4);
  dialog_->Command(D::kCommandRenderFree)->trigger();
  WaitForPicture();
  // The range offered follows from the ten frames: 0 to 9.
  EXPECT_EQ(prompts_.numberRequests, (std::vector<std::string>{"Render Free: Frame of the move: 0..9"}));
  // Frame 4 is the fifth, so it has made 5/10 of the move: x = 10 * 5/10 = 5 and an angle of 90 *
  // 5/10 = 45. The start itself is not a frame, and frame 9 is the stop.
  EXPECT_EQ(standIn_.Scene(),
            "camera { location <5.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate "
            "<0.0000,45.0000,0.0000> }\nsphere { 0, 1 }\n");
  // Cancel shows nothing new.
  prompts_.numberAnswers.push_back(std::nullopt);
  dialog_->Command(D::kCommandRenderFree)->trigger();
  EXPECT_THAT(std::exchange(prompts_.boxes, {}), IsEmpty());
}

TEST_F(PreviewTest, StopWithoutAStopSaysWhatIsMissing) {
  Open();
  // With the FPS and time fields untouched there is no number of steps. The box comes before
  // trigger returns, so there is nothing to wait for.
  dialog_->Command(D::kCommandRenderStop)->trigger();
  EXPECT_THAT(std::exchange(prompts_.boxes, {}),
              ElementsAre(WarningBox("Missing Steps", "You must first give a number of steps.")));
  EXPECT_TRUE(standIn_.Log().empty());
}

// Everything a three-frame series of kScene needs: 3 FPS for 1 second to
// <10,0,0>, turning to <0,90,0>, named PREFIX beside the scene (no prefix
// typed when it is empty).
void TypeSeries(CameraDialog& dialog, const QString& prefix) {
  for (const auto& [number, text] : std::vector<std::pair<int, QString>>{{D::kFps, "3"},
                                                                         {D::kTime, "1"},
                                                                         {D::kStopLocation, "<10,0,0>"},
                                                                         {D::kStopLookAt, "<0,0,1>"},
                                                                         {D::kAngleStop, "<0,90,0>"},
                                                                         {D::kSeriesPrefix, prefix}}) {
    // An empty text leaves the field as it is, rather than selecting it and tabbing on.
    if (text.isEmpty()) continue;
    auto* field = dialog.findChild<QLineEdit*>(suite::qt::ControlName(number));
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, text);
    // Tab takes the focus away, which ends the editing of the field as it would for a user.
    QTest::keyClick(field, Qt::Key_Tab);
  }
}

// The box that ends the render of a three-frame series at `prefix`.
MessageBoxRequest ThreeFramesRendered(const std::string& prefix) {
  // The prefix is a full path. With "/tmp/a/orbit" the images run from /tmp/a/orbit000000.png to
  // /tmp/a/orbit000002.png, and the join gets the first frame without its extension and then the
  // bare prefix. The single quotes keep a path with spaces one word in the shell.
  return InformationBox("Render Series",
                        "Rendered 3 images, " + prefix + "000000.png to " + prefix +
                            "000002.png.\nJoin them into a movie with:\nreeljoin --fps 3 --frames 3 '" + prefix +
                            "000000' '" + prefix + "'");
}

TEST_F(PreviewTest, SeriesRendersEveryWrittenFrameBesideItsSceneAndNamesTheJoin) {
  Open();
  EXPECT_FALSE(dialog_->Command(D::kCommandRenderSeries)->isEnabled());
  TypeSeries(*dialog_, "orbit");
  // Render Series works on written frames, so it stays grayed until this has run.
  dialog_->Command(D::kCommandWriteSeries)->trigger();
  ASSERT_TRUE(dialog_->Command(D::kCommandRenderSeries)->isEnabled()) << "a series was written";
  auto* series = dialog_->findChild<SeriesRenderer*>(QStringLiteral("seriesRenderer"));
  // Both spies come before the trigger, so that no frame is missed in the count.
  QSignalSpy finished(series, &SeriesRenderer::Finished);
  QSignalSpy frames(series, &SeriesRenderer::FrameDone);
  dialog_->Command(D::kCommandRenderSeries)->trigger();
  // Checked before the event loop runs again: the commands must be grayed by the time trigger
  // returns, or a scene could be opened or rewritten under the renders.
  EXPECT_FALSE(dialog_->Command(D::kCommandOpen)->isEnabled()) << "grayed while its files are rendered";
  EXPECT_FALSE(dialog_->Command(D::kCommandWriteSeries)->isEnabled());
  ASSERT_TRUE(finished.wait(kRenderWait));
  EXPECT_EQ(frames.count(), 3);
  const std::string folder = Folder().string();
  EXPECT_THAT(std::exchange(prompts_.boxes, {}), ElementsAre(ThreeFramesRendered(folder + "/orbit")));
  for (const char* name : {"orbit000000.png", "orbit000001.png", "orbit000002.png"}) {
    const QImage image(QString::fromStdString((Folder() / name).string()));
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.pixel(0, 0) & 0xffffff, 0x2080c0u) << name;
  }
  const std::vector<RendererRun> runs = Runs(standIn_.Log());
  ASSERT_EQ(runs.size(), 3u);
  // The checks hold for each run, whichever order the frames were logged in.
  for (const RendererRun& run : runs) {
    EXPECT_EQ(run.folder, folder) << "each frame renders beside its scene";
    EXPECT_THAT(run.arguments, ::testing::Contains("+L" + folder));
    // -A turns antialiasing off. The quick view renders pass it, the frames of a series must not.
    EXPECT_THAT(run.arguments, ::testing::Not(::testing::Contains("-A"))) << "the user's own quality";
  }
  EXPECT_TRUE(dialog_->Command(D::kCommandOpen)->isEnabled());
}

// A prefix that is a folder of its own: the frames, images and join are in it.
TEST_F(PreviewTest, SeriesWithAFolderPrefixRendersInThatFolder) {
  Open();
  std::filesystem::create_directory(Folder() / "frames");
  // The prefix ends in a slash, so there is no name part: the first frame is frames/000000.pov.
  TypeSeries(*dialog_, "frames/");
  dialog_->Command(D::kCommandWriteSeries)->trigger();
  auto* series = dialog_->findChild<SeriesRenderer*>(QStringLiteral("seriesRenderer"));
  QSignalSpy finished(series, &SeriesRenderer::Finished);
  dialog_->Command(D::kCommandRenderSeries)->trigger();
  ASSERT_TRUE(finished.wait(kRenderWait));
  const std::string folder = Folder().string() + "/frames";
  EXPECT_THAT(std::exchange(prompts_.boxes, {}), ElementsAre(ThreeFramesRendered(folder + "/")));
  for (const char* name : {"000000.png", "000001.png", "000002.png"}) {
    EXPECT_TRUE(std::filesystem::exists(Folder() / "frames" / name)) << name;
  }
  // The run's folder is that of the frame, not that of the scene opened.
  for (const RendererRun& run : Runs(standIn_.Log())) EXPECT_EQ(run.folder, folder);
}

// One command both starts and cancels: it cancels while a series runs and starts one otherwise.
// The test triggers it three times, to start, to cancel and to start again with a renderer that
// fails.
TEST_F(PreviewTest, SeriesAgainCancelsTheRunAndAFailedFrameIsNamed) {
  Open();
  TypeSeries(*dialog_, "orbit");
  dialog_->Command(D::kCommandWriteSeries)->trigger();
  standIn_.SetMode(suite::test_qt::StandInMode::Sleep);
  dialog_->Command(D::kCommandRenderSeries)->trigger();
  // One logged run is enough to cancel; how many frames have started by then is left open.
  QTRY_VERIFY_WITH_TIMEOUT(Runs(standIn_.Log()).size() >= 1, kRenderWait);
  auto* series = dialog_->findChild<SeriesRenderer*>(QStringLiteral("seriesRenderer"));
  EXPECT_TRUE(series->Running());
  dialog_->Command(D::kCommandRenderSeries)->trigger();  // the Cancel
  EXPECT_FALSE(series->Running());
  // The log is read again here, since further frames may have started after the wait above.
  for (const RendererRun& run : Runs(standIn_.Log())) {
    EXPECT_NE(::kill(static_cast<pid_t>(run.pid), 0), 0) << "a cancelled frame still renders";
  }
  EXPECT_FALSE(std::filesystem::exists(Folder() / "orbit000000.png"));
  EXPECT_TRUE(dialog_->Command(D::kCommandOpen)->isEnabled());
  EXPECT_THAT(prompts_.boxes, IsEmpty()) << "a cancel says nothing";

  standIn_.SetMode(suite::test_qt::StandInMode::Fail);
  // The same renderer object serves the second run, so the cancel must have left it fit to start
  // again.
  QSignalSpy failed(series, &SeriesRenderer::Failed);
  dialog_->Command(D::kCommandRenderSeries)->trigger();
  ASSERT_TRUE(failed.wait(kRenderWait));
  const std::vector<MessageBoxRequest> boxes = std::exchange(prompts_.boxes, {});
  // Though every frame would fail, there is one box: the first failure ends the series.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Render Error");
  // Which of the three frames fails first is not fixed, hence [0-2]. The pattern must match the
  // whole text, and the frame is named without its folder.
  EXPECT_THAT(
      boxes[0].text,
      ::testing::MatchesRegex("POV-Ray could not render orbit00000[0-2]\\.pov:\nFile 'orbit00000[0-2]\\.pov' line 2: "
                              "Parse Error: Expected 'object or directive', undeclared identifier 'Pilar' found "
                              "instead"));
  EXPECT_FALSE(series->Running()) << "the other frames are ended";
}

// PATH holds only an empty folder while it lives, which a scene is written to.
class EmptyPath {
 public:
  // The members are set up before the body runs, so the old PATH is saved and the folder exists by
  // the time PATH is changed.
  EmptyPath() : savedPath_(qgetenv("PATH")) { qputenv("PATH", QByteArray::fromStdString(Folder().string())); }
  // The body runs before folder_ is removed, so PATH never names a folder that is gone.
  ~EmptyPath() { qputenv("PATH", savedPath_); }
  // A copy would put the saved PATH back a second time, at the end of its own life.
  EmptyPath(const EmptyPath&) = delete;
  EmptyPath& operator=(const EmptyPath&) = delete;

  const std::filesystem::path& Folder() const { return folder_.path(); }

 private:
  QByteArray savedPath_;
  suite::test_files::TempDir folder_;
};

TEST(PreviewWithoutPovRay, TheBoxSaysSoAndTheRenderCommandsStayGrayed) {
  // Made before the dialog, which looks for POV-Ray as it starts.
  const EmptyPath empty;
  RecordingPrompts prompts;
  CameraDialog dialog(prompts);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  suite::test_files::WriteFile(empty.Folder() / "scene.pov", kScene);
  prompts.openAnswers.push_back((empty.Folder() / "scene.pov").string());
  // Opening a scene still works without a renderer; only the rendering is held back, and no
  // message box says so.
  dialog.Command(D::kCommandOpen)->trigger();
  EXPECT_EQ(dialog.findChild<PreviewBox*>(QStringLiteral("preview"))->Text(), "POV-Ray not found");
  EXPECT_FALSE(dialog.findChild<QPushButton*>(suite::qt::ControlName(D::kRenderScene))->isEnabled());
  EXPECT_FALSE(dialog.findChild<QMenuBar*>()->actions().at(1)->isEnabled());
  for (const int command :
       {D::kCommandRenderCurrent, D::kCommandRenderFree, D::kCommandRenderSeries, D::kCommandRenderStop}) {
    EXPECT_FALSE(dialog.Command(command)->isEnabled()) << command;
  }
  EXPECT_THAT(prompts.boxes, IsEmpty());
}

// PATH is read anew at each Open and each render command: a renderer put on
// it while the window is open counts from the next Open, one taken off it
// grays the commands at the next render.
TEST(PreviewWithoutPovRay, ARendererPutOnPathCountsFromTheNextCommand) {
  const EmptyPath empty;
  RecordingPrompts prompts;
  CameraDialog dialog(prompts);
  suite::test_files::WriteFile(empty.Folder() / "scene.pov", kScene);
  auto* renderScene = dialog.findChild<QPushButton*>(suite::qt::ControlName(D::kRenderScene));
  auto* box = dialog.findChild<PreviewBox*>(QStringLiteral("preview"));
  // The box says this from the start, before any scene is opened.
  EXPECT_EQ(box->Text(), "POV-Ray not found");
  {
    const suite::test_qt::StandInRenderer standIn;
    prompts.openAnswers.push_back((empty.Folder() / "scene.pov").string());
    dialog.Command(D::kCommandOpen)->trigger();
    EXPECT_TRUE(renderScene->isEnabled());
    EXPECT_EQ(box->Text(), "");
  }
  // The command is still enabled from the Open above. It looks at PATH again, finds nothing, and
  // answers by graying the button and setting the box's text, not with a message box.
  dialog.Command(D::kCommandRenderCurrent)->trigger();
  EXPECT_FALSE(renderScene->isEnabled());
  EXPECT_EQ(box->Text(), "POV-Ray not found");
  EXPECT_THAT(prompts.boxes, IsEmpty());
}

}  // namespace
}  // namespace vistrel::ui
