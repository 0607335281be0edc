// Open, Save As and Close through the menu, with the file dialogs answered.

#include <QProgressBar>

#include <keyvane/project_file.h>
#include <keyvane/scanner.h>
#include <keyvane/series.h>

#include "window_fixture.h"

namespace keyvane::ui {
namespace {

using Strings = std::vector<std::string>;

// A file dialog request in one line: title | filters | preselected | default
// extension | must the file exist.
std::string Describe(const FileDialogRequest& request) {
  // Each filter adds its label, pattern and suffix; "POVRay Scene", "*.pov" and "pov" give "
  // POVRay Scene (*.pov) .pov;". The dot before the suffix is added here, as the request holds
  // none.
  std::string text = request.title + " |";
  for (const FileFilter& filter : request.filters) {
    text += " " + filter.label + " (" + filter.pattern + ") ." + filter.suffix + ";";
  }
  return text + " | " + std::to_string(request.selectedFilter) + " | " + request.defaultSuffix +
         (request.mustExist ? " | must exist" : " | may be new");
}

// A series or project written by the core itself from the same scene and
// keys, for the window's files to be compared with.
struct CoreWrites {
  // Has to stay above window, whose initializer takes it: members are constructed in the order
  // they are declared.
  AnimDocument document;
  HeadlessWindow window{document};

  // Scans the same scene file the window opened, so that a difference in the output comes from the
  // window's own steps. The check is an EXPECT because a fatal ASSERT cannot be used in a
  // constructor.
  CoreWrites(const std::string& scene, std::uint32_t frames) {
    document.openedPath = scene;
    document.openedTitle = std::filesystem::path(scene).filename().string();
    EXPECT_TRUE(ScanScene(document, scene, window));
    document.frameCount = frames;
  }
};

class FileCommandsTest : public WindowTest {
 protected:
  // The answer is queued before the command runs, since the file dialog takes it while the command
  // is still being handled.
  void SaveAs(const std::string& path) {
    prompts_.saveAnswers.push_back(path);
    Trigger(AnimDialog::kCommandSaveAs);
  }

  // Pos gets the keyframe 3 at <4,5,6>, through the Add dialog.
  void AddPosKeyframe() {
    PickVariable(0);
    // Tests that compare with the core insert the same value there as <4,5,6> at frame 3, so these
    // numbers and those have to change together.
    Add([](InsertKeyframeDialog& dialog) {
      TypeInto(dialog, InsertKeyframeDialog::kFrame, "3");
      TypeInto(dialog, InsertKeyframeDialog::kX, "4");
      TypeInto(dialog, InsertKeyframeDialog::kY, "5");
      TypeInto(dialog, InsertKeyframeDialog::kZ, "6");
      PressOk(dialog);
    });
  }

  // The names are compared first, so a missing or extra file is reported as such before contents
  // are read. The ASSERT leaves only this helper; the test that called it goes on.
  void ExpectSameFiles(const std::filesystem::path& actual, const std::filesystem::path& expected) {
    ASSERT_EQ(ListFolder(actual), ListFolder(expected));
    for (const std::string& name : ListFolder(expected)) {
      EXPECT_EQ(ReadFile(actual / name), ReadFile(expected / name)) << name;
    }
  }
};

TEST_F(FileCommandsTest, OpenScansASceneAndShowsItsNames) {
  // The capital extension is deliberate: the file must still be taken for a scene, and the title
  // must keep the name as written.
  const std::string path = dir_.Write("Ball.POV", kThreeKindsScene);
  Open(path);
  // Checked with ASSERT because the next line reads element 0.
  ASSERT_EQ(prompts_.fileDialogs.size(), 1u);
  EXPECT_EQ(Describe(prompts_.fileDialogs[0]),
            "Open POV File | POVRay Scene or Keyvane Data File (*.pov *.kvd) .pov; Keyvane Data File (*.kvd) .kvd; "
            "Keyvane Scene File (*.kvf) .kvf; POVRay Scene (*.pov) .pov; | 0 | pov | must exist");

  EXPECT_EQ(window_->windowTitle(), "Keyvane - Ball.POV");
  EXPECT_EQ(window_->OpenState(), "OPEN");
  // Open is gray while a file is open; a test that opens a second one has to trigger Close first.
  EXPECT_FALSE(window_->Command(AnimDialog::kCommandOpen)->isEnabled());
  EXPECT_EQ(document_.openedPath, path);
  EXPECT_EQ(document_.openedTitle, "Ball.POV");
  EXPECT_EQ(VariableListShown(), (Strings{"Pos", "Title", "Speed"}));
  // A scanned scene opens with its names listed but none picked, so the row is -1 and no keyframes
  // are shown.
  EXPECT_EQ(Control<SimpleComboBox>(AnimDialog::kVariableList)->CurrentRow(), -1);
  EXPECT_TRUE(KeyframeListShown().empty());
  EXPECT_FALSE(document_.currentVariable.has_value());
}

// What the window should show once `row` is picked. The fields of the other kinds are listed too,
// with the text they hold when unused: 0 for a vector's components, nothing for the string and the
// float.
struct ShownValue {
  const char* name;
  int row;
  const char* kind;
  const char* x;
  const char* y;
  const char* z;
  const char* stringText;
  const char* floatText;
};

// WithParamInterface adds GetParam to the ordinary fixture, so the cases can use its helpers for
// opening and picking.
class PickVariableTest : public FileCommandsTest, public testing::WithParamInterface<ShownValue> {};

TEST_P(PickVariableTest, ShowsItsKeyframesAndFirstValue) {
  OpenScene();
  const ShownValue& shown = GetParam();
  PickVariable(shown.row);
  EXPECT_EQ(document_.currentVariable, static_cast<std::size_t>(shown.row));
  EXPECT_EQ(KeyframeListShown(), Strings{"1"});
  EXPECT_EQ(Control<QComboBox>(AnimDialog::kKeyframeList)->currentIndex(), 0);
  EXPECT_EQ(window_->KindLabel(), shown.kind);
  // All five fields are compared at once, so a value put into another kind's field fails the case
  // as well.
  EXPECT_EQ((Strings{Text(AnimDialog::kX), Text(AnimDialog::kY), Text(AnimDialog::kZ), Text(AnimDialog::kStringText),
                     Text(AnimDialog::kFloatText)}),
            (Strings{shown.x, shown.y, shown.z, shown.stringText, shown.floatText}));
}

// The rows follow the order of declaration in the default scene: Pos, Title, Speed.
INSTANTIATE_TEST_SUITE_P(Kinds, PickVariableTest,
                         testing::Values(ShownValue{"Vector", 0, "Vector", "1", "2.5", "-3", "", ""},
                                         ShownValue{"String", 1, "String", "0", "0", "0", "\"day\"", ""},
                                         ShownValue{"Float", 2, "Float", "0", "0", "0", "", "2"}),
                         CaseName());

// The fields show a value without the ';' that ends its statement and the
// comment after it; the document keeps them, and so does every frame of the
// series.
TEST_F(FileCommandsTest, ValueFieldsShowTheValueWithoutTheStatementEnd) {
  // Three endings: a semicolon directly after the value, one after a space, and one followed by a
  // comment.
  OpenScene("#declare Title = \"day\";\n#declare Speed = 2 ;\n#declare Note = \"day\"; // morning\n");
  PickVariable(0);
  EXPECT_EQ(Text(AnimDialog::kStringText), "\"day\"");
  EXPECT_EQ(document_.variables.at(0).keyValues, Strings{"\"day\";"});
  PickVariable(1);
  EXPECT_EQ(Text(AnimDialog::kFloatText), "2");
  // The space before the semicolon is kept too: the document holds the text as the scene had it,
  // and only the field is trimmed.
  EXPECT_EQ(document_.variables.at(1).keyValues, Strings{"2 ;"});
  PickVariable(2);
  EXPECT_EQ(Text(AnimDialog::kStringText), "\"day\"");
  EXPECT_EQ(document_.variables.at(2).keyValues, Strings{"\"day\"; // morning"});
  // One frame a second for one second is a single frame, hence the one file frame000001.pov read
  // below.
  SetFrames("1", "1");
  SaveAs((dir_.path() / "frame.pov").string());
  // Each declaration comes out as its kept text and one space, so "2 ;" is written as "2 ; "
  // before the line break.
  EXPECT_EQ(ReadFile(dir_.path() / "frame000001.pov"),
            "#declare Title = \"day\"; \n#declare Speed = 2 ; \n#declare Note = \"day\"; // morning \n");
}

TEST_F(FileCommandsTest, PickingANameThatIsDeclaredTwiceShowsTheFirst) {
  OpenScene("#declare A = 1\n#declare A = 2\n");
  EXPECT_EQ(VariableListShown(), (Strings{"A", "A"}));
  // The second row is picked, yet the current variable becomes index 0, the first one of that
  // name.
  PickVariable(1);
  EXPECT_EQ(document_.currentVariable, 0u);
  EXPECT_EQ(Text(AnimDialog::kFloatText), "1");
  Add([](InsertKeyframeDialog& dialog) {
    TypeInto(dialog, InsertKeyframeDialog::kFrame, "5");
    TypeInto(dialog, InsertKeyframeDialog::kFloatText, "9");
    PressOk(dialog);
  });
  // Add works on the current variable, so the new keyframe lands in the first A and the second
  // keeps its single one.
  EXPECT_EQ(document_.variables[0].keyFrames, (Strings{"1", "5"}));
  EXPECT_EQ(document_.variables[1].keyFrames, Strings{"1"});
}

TEST_F(FileCommandsTest, PickingAKeyframeShowsItsValue) {
  OpenScene();
  AddPosKeyframe();
  // Row 1 is the added frame 3; row 0 would show the scene's own 1, 2.5, -3.
  PickKeyframe(1);
  EXPECT_EQ(window_->KeyframeIndex(), 1);
  EXPECT_EQ((Strings{Text(AnimDialog::kX), Text(AnimDialog::kY), Text(AnimDialog::kZ)}), (Strings{"4", "5", "6"}));
}

// One file that cannot be opened. `boxes` is a function because an expected text may hold the
// path, which is known only once the test has its temporary folder; `create` tells whether the
// file is written before the open.
struct FailedOpen {
  const char* name;
  const char* file;
  bool create;
  std::vector<MessageBoxRequest> (*boxes)(const std::string& path);
};

class FailedOpenTest : public FileCommandsTest, public testing::WithParamInterface<FailedOpen> {};

TEST_P(FailedOpenTest, ShowsErrorReadingFileAndStaysClosed) {
  const FailedOpen& failed = GetParam();
  const std::string path =
      failed.create ? dir_.Write(failed.file, kThreeKindsScene) : (dir_.path() / failed.file).string();
  Open(path);
  // The boxes are listed in the order they appear: the loader's own message, where there is one,
  // then the general read error.
  ExpectBoxes(failed.boxes(path));
  EXPECT_EQ(window_->windowTitle(), "Keyvane");
  EXPECT_EQ(window_->OpenState(), "CLOSED");
  EXPECT_TRUE(window_->Command(AnimDialog::kCommandOpen)->isEnabled());
  EXPECT_TRUE(document_.variables.empty());
  EXPECT_TRUE(VariableListShown().empty());
}

// At namespace scope, so the lambdas below can use it without a capture; one with a capture would
// not convert to the function pointer in FailedOpen.
const MessageBoxRequest kErrorReadingFile = Box("Error Reading File", "I/O Error");

INSTANTIATE_TEST_SUITE_P(
    Names, FailedOpenTest,
    testing::Values(
        // A name ending in neither "kvd" nor "pov" has no loader.
        FailedOpen{"NeitherKvdNorPov", "scene.kvf", true,
                   [](const std::string&) { return std::vector{kErrorReadingFile}; }},
        FailedOpen{
            "MissingScene", "missing.pov", false,
            [](const std::string& path) {
              return std::vector{Box("Error opening " + path + ".", "Error:", BoxIcon::Exclamation), kErrorReadingFile};
            }},
        FailedOpen{
            "MissingProject", "missing.kvd", false,
            [](const std::string&) {
              // This message does not name the file, unlike the scene's, so the path is left
              // unused.
              return std::vector{Box("Error Opening File", "File Error", BoxIcon::Exclamation), kErrorReadingFile};
            }}),
    CaseName());

TEST_F(FileCommandsTest, CancelledOpenChangesNothing) {
  // Set beforehand so the test can see that a cancelled Open empties the path, while the open
  // state and the title stay as they were.
  document_.openedPath = "earlier.pov";
  Open("");
  EXPECT_EQ(document_.openedPath, "");
  EXPECT_EQ(window_->OpenState(), "CLOSED");
  EXPECT_EQ(window_->windowTitle(), "Keyvane");
}

TEST_F(FileCommandsTest, SaveAsWritesTheSeriesTheCoreWrites) {
  // The scene's path is kept for CoreWrites, which scans the same file again.
  const std::string scene = OpenScene();
  AddPosKeyframe();
  // 2 frames a second for 2 seconds make 4 frames: the number given to CoreWrites, the files
  // listed and the end of the progress bar all follow from it.
  SetFrames("2", "2");
  // A folder of its own, so that its listing holds the series alone and not the scene beside it.
  std::filesystem::create_directories(dir_.path() / "window");
  SaveAs((dir_.path() / "window" / "anim.pov").string());
  // The first request came from OpenScene, so Save As is the second and is read at index 1.
  ASSERT_EQ(prompts_.fileDialogs.size(), 2u);
  EXPECT_EQ(Describe(prompts_.fileDialogs[1]),
            "Save Keyvane File | Keyvane Data File (*.kvd) .kvd; Keyvane Scene File (*.kvf) .kvf; "
            "POVRay Series (*.pov) .pov; | 0 | kvd | may be new");

  CoreWrites core(scene, 4);
  InsertKeyframe(core.document.variables.at(0), "3", "<4,5,6>");
  std::filesystem::create_directories(dir_.path() / "core");
  ASSERT_TRUE(WriteSceneSeries(core.document, (dir_.path() / "core" / "anim.pov").string(), core.window));
  // The frame number is put between name and extension, padded to six digits and counted from 1.
  EXPECT_EQ(ListFolder(dir_.path() / "window"),
            (Strings{"anim000001.pov", "anim000002.pov", "anim000003.pov", "anim000004.pov"}));
  ExpectSameFiles(dir_.path() / "window", dir_.path() / "core");

  // The progress bar ran over the whole frame count and stands full.
  const auto* progress = Control<QProgressBar>(AnimDialog::kProgress);
  EXPECT_EQ(progress->minimum(), 0);
  EXPECT_EQ(progress->maximum(), 4);
  EXPECT_EQ(progress->value(), 4);
}

// Save As into a folder that does not exist makes it.
TEST_F(FileCommandsTest, SaveAsMakesAMissingFolderForTheSeries) {
  OpenScene();
  AddPosKeyframe();
  SetFrames("2", "1");
  SaveAs((dir_.path() / "new" / "takes" / "anim.pov").string());
  EXPECT_EQ(ListFolder(dir_.path() / "new" / "takes"), (Strings{"anim000001.pov", "anim000002.pov"}));
}

// Frames left after the last one by an earlier, longer series: an
// information box says so after the series is written.
// The notice names the join with the series' rate, which the joiner's own
// default would otherwise replace.
TEST_F(FileCommandsTest, SaveAsSaysWhenFramesOfAnEarlierSeriesFollow) {
  OpenScene();
  // 2 x 1 gives two frames, so anim000003.pov, written further down, is the first number after the
  // series.
  SetFrames("2", "1");
  const std::string series = (dir_.path() / "anim.pov").string();
  SaveAs(series);
  // The first save finds nothing after its last frame and must stay silent.
  ExpectBoxes({});
  suite::test_files::WriteFile(dir_.path() / "anim000003.pov", "an earlier frame 3");
  SaveAs(series);
  // The box names the last file just written, frame 2, and repeats the rate and the frame count of
  // this series.
  ExpectBoxes({Box("Frames of an earlier series follow " + (dir_.path() / "anim000002.pov").string() +
                       "; reeljoin --fps 2 --frames 2 joins only this one.",
                   "Series", BoxIcon::Information)});
}

TEST_F(FileCommandsTest, SaveAsProjectAndOpenItAgain) {
  const std::string scene = OpenScene();
  AddPosKeyframe();
  SetFrames("1", "1");
  // The capital extension has to be recognised both when saving and when opening again.
  const std::string project = (dir_.path() / "work.KVD").string();
  SaveAs(project);

  CoreWrites core(scene, 1);
  InsertKeyframe(core.document.variables.at(0), "3", "<4,5,6>");
  // CoreWrites sets only the frame count; the rate and the seconds need the values typed into the
  // window, or the two project files could differ.
  core.document.framesPerSecond = 1;  // the animation base the fields set
  core.document.seconds = 1;
  const std::string expected = (dir_.path() / "expected.kvd").string();
  ASSERT_TRUE(WriteProjectFile(core.document, expected, core.window));
  // The project is compared as a whole file, so any change in what the window hands to the core
  // shows up here.
  EXPECT_EQ(ReadFile(project), ReadFile(expected));

  // Open is offered again only after Close.
  Trigger(AnimDialog::kCommandClose);
  Open(project);
  EXPECT_EQ(window_->windowTitle(), "Keyvane - work.KVD");
  EXPECT_EQ(VariableListShown(), (Strings{"Pos", "Title", "Speed"}));
  // Unlike a scanned scene, the project opens with row 0 picked and the value of its first
  // keyframe shown.
  EXPECT_EQ(Control<SimpleComboBox>(AnimDialog::kVariableList)->CurrentRow(), 0);
  EXPECT_EQ(document_.currentVariable, 0u);
  EXPECT_EQ(KeyframeListShown(), (Strings{"1", "3"}));
  EXPECT_EQ(window_->KindLabel(), "Vector");
  EXPECT_EQ((Strings{Text(AnimDialog::kX), Text(AnimDialog::kY), Text(AnimDialog::kZ)}), (Strings{"1", "2.5", "-3"}));
  EXPECT_EQ(document_.frameCount, 1u) << "a load keeps the animation base";
}

// A project that keeps an animation base fills the fields as it opens; the
// base typed into them is saved with it.
TEST_F(FileCommandsTest, AProjectsTimingFillsTheFields) {
  OpenScene();
  // 23.976 x 2.5 is 59.94, which the window shows as 60 whole frames.
  SetFrames("23.976", "2.5");
  EXPECT_EQ(Text(AnimDialog::kTotalFrames), "60");
  const std::string project = (dir_.path() / "timed.kvd").string();
  SaveAs(project);
  Trigger(AnimDialog::kCommandClose);
  // Another base is typed before the project is opened, so the values checked afterwards can only
  // have come from the file.
  SetFrames("1", "1");
  Open(project);
  EXPECT_EQ((Strings{Text(AnimDialog::kFramesPerSecond), Text(AnimDialog::kSeconds), Text(AnimDialog::kTotalFrames)}),
            (Strings{"23.976", "2.5", "60"}));
  EXPECT_EQ(window_->windowTitle(), "Keyvane - timed.kvd") << "what was opened is not unsaved";
}

// One Save As that must write nothing. `dialogShown` tells whether the command gets as far as
// asking for a name, and `box` is the one message expected.
struct RefusedSave {
  const char* name;
  const char* file;
  const char* framesPerSecond;
  bool dialogShown;
  MessageBoxRequest box;
};

class RefusedSaveTest : public FileCommandsTest, public testing::WithParamInterface<RefusedSave> {};

TEST_P(RefusedSaveTest, WritesNothingAndSaysSo) {
  OpenScene();
  // The length is 1 second, so the rate is also the number of frames: 3 in the cases refused for
  // their name, 0 in the last.
  SetFrames(GetParam().framesPerSecond, "1");
  const std::filesystem::path out = dir_.path() / "out";
  std::filesystem::create_directories(out);
  // Without frames the command stops before the file dialog, so no answer is queued for it.
  if (GetParam().dialogShown) {
    SaveAs((out / GetParam().file).string());
  } else {
    Trigger(AnimDialog::kCommandSaveAs);
  }
  ExpectBoxes({GetParam().box});
  // One of the requests counted is the open of the scene.
  EXPECT_EQ(prompts_.fileDialogs.size(), GetParam().dialogShown ? 2u : 1u);
  EXPECT_TRUE(ListFolder(out).empty());
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedSaveTest,
                         testing::Values(
                             // A bare name saved under the "*.kvf" filter gets ".kvf", which saves nothing.
                             RefusedSave{"WithoutExtension", "anim.kvf", "3", true,
                                         Box("Nothing was saved. Name a project file .kvd or a scene series .pov",
                                             "Save As", BoxIcon::Exclamation)},
                             RefusedSave{"OtherExtension", "anim.txt", "3", true,
                                         Box("Nothing was saved. Name a project file .kvd or a scene series .pov",
                                             "Save As", BoxIcon::Exclamation)},
                             RefusedSave{"NoFrames", "", "0", false,
                                         Box("Need to set the number of frames", "Frames")}),
                         CaseName());

TEST_F(FileCommandsTest, CancelledSaveAsWritesNothing) {
  OpenScene();
  // Three frames are set so that the command gets past its check for frames and only the cancelled
  // dialog stops it.
  SetFrames("3", "1");
  SaveAs("");
  // Only the scene that OpenScene wrote is in the folder.
  EXPECT_EQ(ListFolder(dir_.path()), Strings{"scene.pov"});
}

TEST_F(FileCommandsTest, CloseEmptiesTheWindowAndKeepsTitleAndAnimationBase) {
  OpenScene();
  SetFrames("25", "4");
  PickVariable(1);
  // The star marks unsaved changes, which is why Close asks before it empties the window.
  EXPECT_EQ(window_->windowTitle(), "Keyvane - scene.pov*");
  // Queued before Close, which asks while it runs; Discard lets it go on without saving.
  prompts_.questionAnswers.push_back(Answer::Discard);
  Trigger(AnimDialog::kCommandClose);
  EXPECT_EQ(prompts_.TakeQuestions(), Strings{"Save changes to scene.pov?"});
  EXPECT_EQ(window_->OpenState(), "CLOSED");
  EXPECT_TRUE(window_->Command(AnimDialog::kCommandOpen)->isEnabled());
  // The star goes with the discarded changes, but the name of the closed scene stays.
  EXPECT_EQ(window_->windowTitle(), "Keyvane - scene.pov");
  EXPECT_TRUE(VariableListShown().empty());
  EXPECT_TRUE(KeyframeListShown().empty());
  EXPECT_TRUE(document_.variables.empty());
  EXPECT_FALSE(document_.currentVariable.has_value());
  // A String was picked, so Vector here shows that the kind goes back to its initial state along
  // with the fields.
  EXPECT_EQ(window_->KindLabel(), "Vector");
  EXPECT_EQ((Strings{Text(AnimDialog::kX), Text(AnimDialog::kY), Text(AnimDialog::kZ), Text(AnimDialog::kStringText),
                     Text(AnimDialog::kFloatText)}),
            (Strings{"0", "0", "0", "", ""}));
  // 25 x 4 = 100: the animation base outlives the file.
  EXPECT_EQ((Strings{Text(AnimDialog::kFramesPerSecond), Text(AnimDialog::kSeconds), Text(AnimDialog::kTotalFrames)}),
            (Strings{"25", "4", "100"}));
  EXPECT_FALSE(document_.sceneText.empty());

  // Closed, Close changes nothing and Add changes nothing.
  Trigger(AnimDialog::kCommandClose);
  EXPECT_EQ(window_->OpenState(), "CLOSED");
  // The dialog still opens after Close, with the vector fields in use since the kind is Vector
  // again; its OK must not create a keyframe.
  Add([](InsertKeyframeDialog& dialog) {
    TypeInto(dialog, InsertKeyframeDialog::kFrame, "5");
    TypeInto(dialog, InsertKeyframeDialog::kX, "1");
    TypeInto(dialog, InsertKeyframeDialog::kY, "1");
    TypeInto(dialog, InsertKeyframeDialog::kZ, "1");
    PressOk(dialog);
  });
  EXPECT_TRUE(KeyframeListShown().empty());
}

TEST_F(FileCommandsTest, ASceneWithoutDeclarationsOpensEmpty) {
  OpenScene("sphere { <0,0,0>, 1 }\n");
  ExpectBoxes({Box("No #declare statements found", "Error", BoxIcon::Exclamation)});
  // The message does not undo the open: the window counts as open, with an empty list.
  EXPECT_EQ(window_->OpenState(), "OPEN");
  EXPECT_EQ(window_->windowTitle(), "Keyvane - scene.pov");
  EXPECT_TRUE(VariableListShown().empty());
}

}  // namespace
}  // namespace keyvane::ui
