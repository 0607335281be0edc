// The series keyvane gives the preview player: the document as it stands,
// written by the series writer into the player's folder and nowhere else,
// and the key named beside a failing frame's line.

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <keyvane/document.h>
#include <keyvane/project_file.h>
#include <keyvane/window.h>

#include "commands.h"
#include "lid_scene.h"
#include "preview_series.h"
#include "suite/testing/test_files.h"

namespace keyvane::ui {
namespace {

using suite::test_files::ListFolder;
using suite::test_files::ReadFile;

class PreviewSeriesTest : public testing::Test {
 protected:
  // Opens `path` as File, Open does, keys LidAngle 3 'Lid_Angle' and 4
  // frames at 12 a second.
  void OpenAndKey(const std::string& path) {
    ASSERT_TRUE(OpenDocument(document, path, window));
    ASSERT_NE(FindVariable(document, "LidAngle"), nullptr);
    ASSERT_TRUE(InsertKeyframe(*FindVariable(document, "LidAngle"), "3", "Lid_Angle"));
    document.framesPerSecond = 12;
    document.seconds = 1.0 / 3;
    document.frameCount = 4;
  }

  // Writes lid.pov and its include file into `folder` of the test's
  // folder, makes an empty preview/ beside it, and opens and keys the scene.
  void OpenIn(const std::string& folder) {
    std::filesystem::create_directories(dir.path() / folder);
    std::filesystem::create_directories(dir.path() / "preview");
    dir.Write(folder + "/lidcolors.inc", kLidColours);
    OpenAndKey(dir.Write(folder + "/lid.pov", kLidScene));
  }

  suite::test_files::TempDir dir;
  AnimDocument document;
  std::vector<std::string> messages;
  HeadlessWindow window{document,
                        [this](const std::string& text, const std::string&, MessageIcon) { messages.push_back(text); }};
};

TEST_F(PreviewSeriesTest, WritesTheSeriesAsItStandsIntoThePlayersFolderAlone) {
  OpenIn("shots");
  if (HasFatalFailure()) return;
  const VariableList before = document.variables;

  QString problem;
  const auto series = WritePreviewSeries(document, QString::fromStdString(dir / "preview"), &problem);
  ASSERT_TRUE(series) << problem.toStdString();
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(series->frames.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(series->frames[i].scene.toStdString(), dir / ("preview/lid00000" + std::to_string(i + 1) + ".pov"));
  }
  EXPECT_EQ(series->firstFrameNumber, 1);
  EXPECT_EQ(series->framesPerSecond, 12);
  EXPECT_EQ(series->libraryFolder.toStdString(), (dir.path() / "shots").string());
  // As Save As writes a series away from the scene: the include reaches
  // the scene's folder, the typo is written as it was keyed.
  EXPECT_EQ(ReadFile(dir / "preview/lid000003.pov"), std::string("#include \"../shots/lidcolors.inc\"\n"
                                                                 "#declare LidAngle = Lid_Angle; // degrees \n") +
                                                         kLidSceneRest);
  EXPECT_EQ(ReadFile(dir / "preview/lid000002.pov"), std::string("#include \"../shots/lidcolors.inc\"\n"
                                                                 "#declare LidAngle = 0; // degrees \n") +
                                                         kLidSceneRest);
  EXPECT_EQ(ListFolder(dir.path() / "shots"), (std::vector<std::string>{"lid.pov", "lidcolors.inc"}));
  EXPECT_EQ(ListFolder(dir.path() / "preview"),
            (std::vector<std::string>{"lid000001.pov", "lid000002.pov", "lid000003.pov", "lid000004.pov"}));
  EXPECT_EQ(document.variables.size(), before.size());
  EXPECT_EQ(document.variables[0].value, before[0].value);

  ASSERT_TRUE(series->describe);
  EXPECT_EQ(series->describe(3, 2).toStdString(), "the key of LidAngle at frame 3");
  EXPECT_EQ(series->describe(4, 2).toStdString(), "the key of LidAngle at frame 3");
  EXPECT_EQ(series->describe(2, 2).toStdString(), "the key of LidAngle at frame 1");
  EXPECT_EQ(series->describe(3, 3).toStdString(), "line 3 of the scene");
  EXPECT_EQ(series->describe(3, 0).toStdString(), "");
}

// A project's series leaves its kept scene beside the project; the
// preview's stays in the player's folder, and the include files are found
// through the library path, the project's folder.
TEST_F(PreviewSeriesTest, AProjectsKeptSceneStaysInThePlayersFolder) {
  OpenIn("work");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WriteProjectFile(document, dir / "work/lid.kvd", window));
  std::filesystem::remove(dir.path() / "work/lid.pov");
  document = AnimDocument();
  ASSERT_TRUE(OpenDocument(document, dir / "work/lid.kvd", window));
  ASSERT_EQ(document.frameCount, 4u);
  const std::vector<std::string> projectFiles = ListFolder(dir.path() / "work");

  QString problem;
  const auto series = WritePreviewSeries(document, QString::fromStdString(dir / "preview"), &problem);
  ASSERT_TRUE(series) << problem.toStdString();
  EXPECT_EQ(ListFolder(dir.path() / "work"), projectFiles);
  EXPECT_EQ(projectFiles, (std::vector<std::string>{"lid.kvd", "lidcolors.inc"}));
  EXPECT_EQ(series->libraryFolder.toStdString(), (dir.path() / "work").string());
  EXPECT_EQ(ReadFile(dir / "preview/lid000003.pov"), std::string("#include \"lidcolors.inc\"\n"
                                                                 "#declare LidAngle = Lid_Angle; // degrees \n") +
                                                         kLidSceneRest);
  EXPECT_EQ(series->describe(3, 2).toStdString(), "the key of LidAngle at frame 3");
}

// POV-Ray cuts a +I name at a blank: such a scene's frames are named
// frame000001.pov ...
TEST_F(PreviewSeriesTest, AFrameNamePovRayWouldCutIsFrame) {
  std::filesystem::create_directories(dir.path() / "preview");
  dir.Write("lidcolors.inc", kLidColours);
  OpenAndKey(dir.Write("my lid.pov", kLidScene));
  if (HasFatalFailure()) return;
  QString problem;
  const auto series = WritePreviewSeries(document, QString::fromStdString(dir / "preview"), &problem);
  ASSERT_TRUE(series) << problem.toStdString();
  EXPECT_EQ(series->frames.front().scene.toStdString(), dir / "preview/frame000001.pov");
  EXPECT_EQ(series->frames.back().scene.toStdString(), dir / "preview/frame000004.pov");
}

TEST_F(PreviewSeriesTest, SaysWhyThereIsNoSeries) {
  QString problem;
  EXPECT_FALSE(WritePreviewSeries(document, QString::fromStdString(dir.path().string()), &problem));
  EXPECT_EQ(problem.toStdString(), "No scene is open.");
  OpenAndKey(dir.Write("lid.pov", kLidScene));
  if (HasFatalFailure()) return;
  document.frameCount = 0;
  std::filesystem::create_directories(dir.path() / "preview");
  EXPECT_FALSE(WritePreviewSeries(document, QString::fromStdString(dir / "preview"), &problem));
  EXPECT_EQ(problem.toStdString(), "Need to set the number of frames");
  EXPECT_TRUE(ListFolder(dir.path() / "preview").empty());
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace keyvane::ui
