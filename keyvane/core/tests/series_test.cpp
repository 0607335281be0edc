// The scene series as whole files, and the writer's failures.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/interpolation.h>
#include <keyvane/scanner.h>
#include <keyvane/series.h>
#include <keyvane/window.h>

#include "suite/file_stamp.h"
#include "suite/testing/child_process.h"
#include "recording_window.h"
#include "scene_fixture.h"
#include "suite/testing/test_files.h"

namespace keyvane {
namespace {

using suite::test_files::ReadFile;
using suite::test_files::TempDir;
using testing::Message;
using testing::RecordingWindow;
using Texts = std::vector<std::string>;

class SeriesTest : public testing::SceneTest {
 protected:
  // Every name in the folder with a file's bytes, a link's target or
  // "folder".
  std::map<std::string, std::string> FolderTexts() const {
    std::map<std::string, std::string> texts;
    for (const auto& item : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = item.path().filename().string();
      if (item.is_symlink()) {
        texts[name] = "-> " + std::filesystem::read_symlink(item.path()).string();
      } else {
        texts[name] = item.is_directory() ? "folder" : ReadFile(item.path());
      }
    }
    return texts;
  }

  // The frames of a series of `frames` frames written to dir/anim.pov.
  Texts WrittenSeries(std::uint32_t frames) {
    doc.frameCount = frames;
    EXPECT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
    return ReadSeries(dir / "anim.pov");
  }

  Texts ReadSeries(const std::string& prefix) {
    Texts files;
    for (std::uint32_t t = 1; t <= doc.frameCount; ++t) files.push_back(ReadFile(SeriesFrameName(prefix, t)));
    return files;
  }
};

// "%s%06d.pov": the prefix is the path up to its last '.', the number has at
// least six digits and is printed in full beyond them.
TEST(SeriesFrameNameTest, PrefixAndSixDigits) {
  EXPECT_EQ(SeriesFrameName("out/anim.pov", 1), "out/anim000001.pov");
  EXPECT_EQ(SeriesFrameName("out/anim.pov", 999999), "out/anim999999.pov");
  EXPECT_EQ(SeriesFrameName("out/anim.pov", 1234567), "out/anim1234567.pov");
  EXPECT_EQ(SeriesFrameName("out/anim.x.POV", 12), "out/anim.x000012.pov");
  EXPECT_EQ(SeriesFrameName("anim", 4294967295u), "anim4294967295.pov");
}

TEST_F(SeriesTest, WritesEveryFrameWithItsValues) {
  Open(
      "// ball\r\n"
      "#declare Pos = <0,0,0>; // start\n"
      "   #declare Speed = 2;\n"
      "// #declare Pos = <9,9,9>;\n"
      "#declare Ring = torus {\n"
      "  1, 0.2 }\n"
      "#declare Sky = \"day\";\n"
      "sphere { Pos, 1 }\n");
  Key("Pos", "3", "<2,4,6>");
  Key("Sky", "2", "\"dusk\"");
  doc.frameCount = 3;
  std::filesystem::create_directory(dir / "out");
  const std::string series = dir / "out/anim.pov";
  ASSERT_TRUE(WriteSceneSeries(doc, series, window));

  auto frame = [](const std::string& pos, const std::string& sky) {
    return "// ball\r\n"
           "#declare Pos = " +
           pos +
           "; // start \n"
           "#declare Speed = 2; \n"
           "// #declare Pos = <9,9,9>;\n"
           "#declare Ring = torus {\n"
           "  1, 0.2 } \n"
           "#declare Sky = " +
           sky +
           "; \n"
           "sphere { Pos, 1 }\n";
  };
  const Texts expected = {frame("<0.000000,0.000000,0.000000>", "\"day\""),
                          frame("<1.00000,2.00000,3.00000>", "\"dusk\""),
                          frame("<2.00000,4.00000,6.00000>", "\"dusk\"")};
  EXPECT_EQ(ReadSeries(series), expected);
  EXPECT_EQ(suite::test_files::ListFolder(dir / "out"), (Texts{"anim000001.pov", "anim000002.pov", "anim000003.pov"}));
  EXPECT_EQ(window.calls, (Texts{"SetProgressRange 0 2", "SetProgressPosition 0", "SetProgressStep 1", "StepProgress",
                                 "StepProgress", "StepProgress", "SetProgressPosition 0"}));

  ASSERT_TRUE(WriteSceneSeries(doc, series, window));
  EXPECT_EQ(ReadSeries(series), expected) << "writing twice gives the same files";
}

// A line of several statements keeps every one of them: only the span of
// each declaration is replaced, the rest of the line (its blanks, comment
// and line end) copied byte for byte. A line whose first word is not
// "#declare" holds no variable and is copied as it stands.
TEST_F(SeriesTest, ReplacesEachStatementOfALineAlone) {
  Open(
      "#declare Lo = <-1,-1,-1>;  #declare Hi = <1,1,1>; // box\r\n"
      "#if (Big) #declare R = 2; #else #declare R = 1; #end\n"
      "\t#declare Big = 1; #declare Q = 5;\n");
  ASSERT_EQ(doc.variables.size(), 4u);
  Key("Lo", "2", "<1,1,1>");
  Key("Q", "2", "6");
  doc.frameCount = 2;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  auto frame = [](const std::string& lo, const std::string& q) {
    return "#declare Lo = " + lo +
           ";  #declare Hi = <1,1,1>; // box\r\n"
           "#if (Big) #declare R = 2; #else #declare R = 1; #end\n"
           "\t#declare Big = 1; #declare Q = " +
           q + ";\n";
  };
  EXPECT_EQ(ReadSeries(dir / "anim.pov"), (Texts{frame("<-1.000000,-1.000000,-1.000000>", "5.000000"),
                                                 frame("<1.00000,1.00000,1.00000>", "6.00000")}));
}

// When every variable moves the frames are made from the scene itself, each
// declaration's span skipped and its new text put in its place; when some
// keep their value (the tests above) from a copy that holds theirs already.
// Both give the same bytes around the declarations.
TEST_F(SeriesTest, EveryVariableMovingCopiesTheTextAroundThem) {
  Open(
      "#declare A = 1; // a\n"
      "box { 0, 1 } /* #declare B = 5; */\r\n"
      "#declare B = 2; #declare B = 7;\n"
      "end");
  const Texts second = {"3", "4", "8"};  // each variable's value at frame 2
  ASSERT_EQ(doc.variables.size(), second.size());
  for (std::size_t i = 0; i < second.size(); ++i) ASSERT_TRUE(InsertKeyframe(doc.variables[i], "2", second[i]));
  auto frame = [](const std::string& a, const std::string& b, const std::string& last) {
    return "#declare A = " + a +
           "; // a \n"
           "box { 0, 1 } /* #declare B = 5; */\r\n"
           "#declare B = " +
           b + "; #declare B = " + last +
           ";\n"
           "end";
  };
  EXPECT_EQ(WrittenSeries(2),
            (Texts{frame("1.000000", "2.000000", "7.000000"), frame("3.00000", "4.00000", "8.00000")}));
}

// Comments after a value, "/* */" as "//", stay behind its new text with its
// ';' (a frame without that ';' does not parse), and a declaration after a
// block comment is keyed like any other.
TEST_F(SeriesTest, BlockCommentsAfterAValueStayBehindItsNewText) {
  Open(
      "#declare Pos = <0,0,0>; /* start */\n"
      "#declare R = 1; /* a */ #declare S = 2; /* b */\n");
  EXPECT_EQ(window.names, (std::vector<std::string>{"Pos", "R", "S"}));
  Key("Pos", "2", "<1,1,1>");
  Key("R", "2", "3");
  Key("S", "2", "4");
  doc.frameCount = 2;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_EQ(ReadFile(dir / "anim000002.pov"),
            "#declare Pos = <1.00000,1.00000,1.00000>; /* start */ \n"
            "#declare R = 3.00000; /* a */ #declare S = 4.00000; /* b */\n");
}

// A lone CR ends a line for the scanner and the writer alike; copied lines
// keep their bytes.
TEST_F(SeriesTest, LoneCarriageReturnsEndLines) {
  Open("#declare A = 1;\r#declare B = <0,0,0>;\rsphere { B, A }\r");
  ASSERT_EQ(doc.variables.size(), 2u);
  EXPECT_EQ(doc.sceneText, "#declare A = 1;\n#declare B = <0,0,0>;\nsphere { B, A }\n");
  Key("B", "2", "<2,2,2>");
  doc.frameCount = 2;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_EQ(ReadFile(dir / "anim000002.pov"),
            "#declare A = 1; \n#declare B = <2.00000,2.00000,2.00000>; \nsphere { B, A }\r");
}

// A run that trusts the scene's stamp (the console's) still writes what the
// file holds when it changed after Open: a scene changed within the kernel's
// clock tick of its reading is never trusted, and a settled one that changes
// gets a new stamp. The wait makes the scene settled, as a user's are.
TEST_F(SeriesTest, ASceneChangedSinceOpenIsReadAgainWhenItsStampIsTrusted) {
  doc.seriesTrustsSceneStamp = true;
  Open("#declare A = 1;\nend\n");
  EXPECT_FALSE(doc.sceneStamp) << "a scene written just now has no settled stamp";
  suite::test_files::WriteFile(doc.openedPath, "#declare A = 1;\nEND\n");  // the same size
  EXPECT_EQ(WrittenSeries(1), Texts{"#declare A = 1; \nEND\n"});

  ::sleep(static_cast<unsigned>(suite::kSettledSeconds) + 1);
  ClearVariables(doc);
  ASSERT_TRUE(ScanScene(doc, doc.openedPath, window));
  ASSERT_TRUE(doc.sceneStamp);
  EXPECT_EQ(WrittenSeries(1), Texts{"#declare A = 1; \nEND\n"});
  suite::test_files::WriteFile(doc.openedPath, "#declare A = 1;\nOld\n");
  EXPECT_EQ(WrittenSeries(1), Texts{"#declare A = 1; \nOld\n"});
}

// Lines of any length are read and written whole.
TEST_F(SeriesTest, LongLinesStayWhole) {
  const std::string comment = "// " + std::string(400, 'c') + "\n";
  const std::string value = "<" + std::string(300, '1') + ",2,3>;";
  Open(comment + "#declare Long = " + value + "\n" + comment);
  doc.frameCount = 1;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_EQ(ReadFile(dir / "anim000001.pov"), comment + "#declare Long = " + value + " \n" + comment);
}

// A declaration is a variable's only by its exact name: 'Ball = sphere {'
// is not the declaration of 'B'.
TEST_F(SeriesTest, ReplacesOnlyTheExactName) {
  Open("#declare Ball = sphere {\n  0, 1 }\n#declare B = 2\n#declare b = 3\n");
  Key("B", "2", "4");
  doc.frameCount = 2;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_EQ(ReadSeries(dir / "anim.pov"),
            (Texts{"#declare Ball = sphere {\n  0, 1 } \n#declare B = 2.000000 \n#declare b = 3 \n",
                   "#declare Ball = sphere {\n  0, 1 } \n#declare B = 4.00000 \n#declare b = 3 \n"}));
}

// A declaration over several lines is replaced whole, each of its lines.
TEST_F(SeriesTest, ReplacesABlockOverSeveralLinesWhole) {
  Open("#declare T = texture {\n  pigment { rgb 1 }\n}\nsphere { 0, 1 texture { T } }\n");
  Key("T", "2", "texture { pigment { rgb <1,0,0> } }");
  doc.frameCount = 2;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_EQ(ReadSeries(dir / "anim.pov"),
            (Texts{"#declare T = texture {\n  pigment { rgb 1 }\n} \nsphere { 0, 1 texture { T } }\n",
                   "#declare T = texture { pigment { rgb <1,0,0> } } \nsphere { 0, 1 texture { T } }\n"}));
}

// From a project the scene text is the source, left in temp.pov beside the
// project. Each variable is searched from where the previous one stopped.
TEST_F(SeriesTest, ProjectSourceAndTheOrderedWalk) {
  doc.openedPath = dir / "work.KVD";
  doc.openedFromProject = true;
  doc.sceneText = "#declare A = 1;\n#declare B = 2;\nend\n";
  doc.variables.resize(2);
  doc.variables[0].name = "B";
  doc.variables[0].value = "5;";
  doc.variables[1].name = "A";
  doc.variables[1].value = "6;";
  AddBaseKeyframes(doc);
  doc.frameCount = 1;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim", window));
  EXPECT_EQ(ReadFile(dir / "anim000001.pov"), "#declare A = 1;\n#declare B = 5; \nend\n");
  EXPECT_EQ(ReadFile(dir / "temp.pov"), doc.sceneText);
}

// The kept scene never replaces a temp.pov that is not keyvane's own: one
// holding other text, a link or a folder stays as it is, and the scene goes
// to the first free temp-N.pov (or one holding this scene), which a notice
// names. One that holds this scene text, from an earlier series, is reused
// without a word.
struct TempCase {
  std::string name;
  std::function<void(const TempDir&)> prepare;
  std::string keptIn;  // where the scene text is left
};

void PrintTo(const TempCase& c, std::ostream* out) { *out << c.name; }

class KeptSceneTest : public SeriesTest, public ::testing::WithParamInterface<TempCase> {};

TEST_P(KeptSceneTest, NeverReplacesAFileThatIsNotKeyvanes) {
  const TempCase& c = GetParam();
  doc.openedPath = dir / "work.kvd";
  doc.openedFromProject = true;
  doc.sceneText = "#declare A = 1;\nend\n";
  doc.variables.resize(1);
  doc.variables[0].name = "A";
  doc.variables[0].value = "6;";
  AddBaseKeyframes(doc);
  doc.frameCount = 1;
  c.prepare(dir);
  const std::map<std::string, std::string> before = FolderTexts();
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim", window));
  EXPECT_EQ(ReadFile(dir / "anim000001.pov"), "#declare A = 6; \nend\n");
  std::map<std::string, std::string> expected = before;
  expected[c.keptIn] = doc.sceneText;
  expected["anim000001.pov"] = ReadFile(dir / "anim000001.pov");
  EXPECT_EQ(FolderTexts(), expected);
  const std::vector<Message> notice{
      {dir / "temp.pov is not keyvane's; the project's scene is left in " + (dir / c.keptIn) + ".", "Temp File",
       MessageIcon::Information}};
  EXPECT_EQ(window.messages, c.keptIn == "temp.pov" ? std::vector<Message>{} : notice);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptSceneTest,
    ::testing::Values(
        TempCase{"none", [](const TempDir&) {}, "temp.pov"},
        TempCase{"keyvanes_own", [](const TempDir& d) { d.Write("temp.pov", "#declare A = 1;\nend\n"); }, "temp.pov"},
        TempCase{"users_notes", [](const TempDir& d) { d.Write("temp.pov", "// my own notes\n"); }, "temp-1.pov"},
        TempCase{"users_file_of_the_same_size", [](const TempDir& d) { d.Write("temp.pov", "#declare A = 2;\nend\n"); },
                 "temp-1.pov"},
        TempCase{"users_notes_and_keyvanes_own_after",
                 [](const TempDir& d) {
                   d.Write("temp.pov", "// my own notes\n");
                   d.Write("temp-1.pov", "// more notes\n");
                   d.Write("temp-2.pov", "#declare A = 1;\nend\n");
                 },
                 "temp-2.pov"},
        TempCase{"link_to_the_users_file",
                 [](const TempDir& d) {
                   d.Write("notes.txt", "// my own notes\n");
                   std::filesystem::create_symlink("notes.txt", d / "temp.pov");
                 },
                 "temp-1.pov"},
        TempCase{"link_to_the_same_text",
                 [](const TempDir& d) {
                   d.Write("copy.pov", "#declare A = 1;\nend\n");
                   std::filesystem::create_symlink("copy.pov", d / "temp.pov");
                 },
                 "temp-1.pov"},
        TempCase{"folder", [](const TempDir& d) { std::filesystem::create_directory(d / "temp.pov"); }, "temp-1.pov"}),
    [](const ::testing::TestParamInfo<TempCase>& tested) { return tested.param.name; });

TEST_F(SeriesTest, MissingSceneIsFatal) {
  doc.openedPath = dir / "gone.pov";
  doc.frameCount = 1;
  EXPECT_FALSE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_EQ(window.messages,
            (std::vector<Message>{{"Error opening " + doc.openedPath + ".", "Fatal Error:", MessageIcon::Warning}}));
  EXPECT_TRUE(suite::test_files::ListFolder(dir.path()).empty());
}

TEST_F(SeriesTest, TempFileThatCannotBeCreated) {
  doc.openedPath = dir / "nowhere/work.kvd";
  doc.openedFromProject = true;
  doc.frameCount = 1;
  EXPECT_FALSE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_EQ(window.messages, (std::vector<Message>{{"Error creating temp file", "Temp File", MessageIcon::None}}));
}

// The progress range carries the whole frame count, beyond 16 bits.
// (A folder below a file cannot be made.)
TEST_F(SeriesTest, OutputThatCannotBeCreated) {
  Open("#declare A = 1;\n");
  doc.frameCount = 70000;
  dir.Write("file", "");
  const std::string series = dir / "file/nowhere/anim.pov";
  EXPECT_FALSE(WriteSceneSeries(doc, series, window));
  EXPECT_EQ(window.messages, (std::vector<Message>{{"Error opening " + dir / "file/nowhere/anim000001.pov" + ".",
                                                    "Error:", MessageIcon::Warning}}));
  EXPECT_EQ(window.calls.front(), "SetProgressRange 0 69999");
}

// A series into folders that do not exist makes them. A series away from
// its scene names the scene's own include files from the frames' folder,
// and only those: "colors.inc", found on POV-Ray's library path, one in a
// comment or a string, and every other byte stay. Beside the scene the
// frame is the scene with its declaration replaced, byte for byte.
TEST_F(SeriesTest, MakesMissingFoldersAndFindsTheScenesIncludesFromThere) {
  dir.Write("mycolors.inc", "#declare MyRed = rgb <1,0,0>;\n");
  std::filesystem::create_directory(dir / "inc");
  dir.Write("inc/wood.inc", "");
  const std::string scene =
      "#include \"colors.inc\"\n#include \"mycolors.inc\" // \"mycolors.inc\"\n# include\n\"inc/wood.inc\"\n"
      "/* #include \"mycolors.inc\" */ #declare Note = \"#include \\\"mycolors.inc\\\"\";\n#declare A = 1;\n";
  Open(scene);
  doc.frameCount = 1;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "out/frames/anim.pov", window));
  EXPECT_EQ(
      ReadFile(dir / "out/frames/anim000001.pov"),
      "#include \"colors.inc\"\n#include \"../../mycolors.inc\" // \"mycolors.inc\"\n# include\n"
      "\"../../inc/wood.inc\"\n/* #include \"mycolors.inc\" */ #declare Note = \"#include \\\"mycolors.inc\\\"\";\n"
      "#declare A = 1; \n");
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  std::string beside = scene;
  beside.replace(beside.size() - 1, 1, " \n");
  EXPECT_EQ(ReadFile(dir / "anim000001.pov"), beside);
  EXPECT_EQ(window.messages, std::vector<Message>{});
}

TEST_F(SeriesTest, FailedWriteIsReported) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full to write to";
  Open("#declare A = 1;\n");
  doc.frameCount = 3;
  std::filesystem::create_symlink("/dev/full", dir / "anim000002.pov");
  EXPECT_FALSE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_EQ(window.messages,
            (std::vector<Message>{{"Error writing " + dir / "anim000002.pov" + ".", "Error:", MessageIcon::Warning}}));
  EXPECT_EQ(ReadFile(dir / "anim000001.pov"), "#declare A = 1; \n");
  EXPECT_FALSE(std::filesystem::exists(dir / "anim000003.pov"));
  EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "StepProgress"), 1);
}

// A series whose frame names include the scene's own file stops before it
// creates anything, however the folder is spelled.
TEST_F(SeriesTest, NeverOverwritesItsOwnScene) {
  const std::string scene = "#declare A = 1;\n";
  doc.openedPath = dir / "anim000002.pov";
  suite::test_files::WriteFile(doc.openedPath, scene);
  ASSERT_TRUE(ScanScene(doc, doc.openedPath, window));
  std::filesystem::create_directory(dir / "sub");
  doc.frameCount = 2;
  for (const std::string& series : {dir / "anim.pov", dir / "sub/../anim.x"}) {
    window.messages.clear();
    EXPECT_FALSE(WriteSceneSeries(doc, series, window)) << series;
    EXPECT_EQ(window.messages, (std::vector<Message>{{"The series would overwrite the scene " + doc.openedPath + ".",
                                                      "Error:", MessageIcon::Warning}}));
    EXPECT_EQ(suite::test_files::ListFolder(dir.path()), (Texts{"anim000002.pov", "sub"}));
    EXPECT_EQ(ReadFile(doc.openedPath), scene);
  }
  doc.frameCount = 1;
  EXPECT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window)) << "frame 2 is not written";
  EXPECT_TRUE(WriteSceneSeries(doc, dir / "anim0.pov", window)) << "anim0000001 is another name";
}

// The scene opened through a symbolic or a hard link is the same file as a
// frame of another name: the series is refused before any frame is made.
TEST_F(SeriesTest, NeverOverwritesItsSceneThroughALink) {
  const std::string scene = "#declare A = 1;\n";
  const std::string take2 = dir.Write("take000002.pov", scene);
  const std::string symbolic = dir / "scene.pov";
  const std::string hard = dir / "hard.pov";
  std::filesystem::create_symlink("take000002.pov", symbolic);
  std::filesystem::create_hard_link(take2, hard);
  for (const std::string& opened : {symbolic, hard}) {
    doc = AnimDocument();
    window.messages.clear();
    doc.openedPath = opened;
    ASSERT_TRUE(ScanScene(doc, opened, window));
    doc.frameCount = 3;
    EXPECT_FALSE(WriteSceneSeries(doc, dir / "take.pov", window)) << opened;
    EXPECT_EQ(window.messages, (std::vector<Message>{{"The series would overwrite the scene " + opened + ".",
                                                      "Error:", MessageIcon::Warning}}));
    EXPECT_EQ(suite::test_files::ListFolder(dir.path()), (Texts{"hard.pov", "scene.pov", "take000002.pov"}));
    EXPECT_EQ(ReadFile(take2), scene);
  }
  // Frames that exist but are other files are written over.
  dir.Write("take000001.pov", "old frame");
  doc.frameCount = 1;
  EXPECT_TRUE(WriteSceneSeries(doc, dir / "take.pov", window));
  EXPECT_EQ(ReadFile(dir / "take000001.pov"), "#declare A = 1; \n");
}

// A file after the last frame, of any kind, is noted once the series is
// written; the series itself succeeds.
TEST_F(SeriesTest, FramesOfAnEarlierSeriesAreNoted) {
  Open("#declare A = 1;\n");
  doc.frameCount = 2;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_TRUE(window.messages.empty());
  std::filesystem::create_symlink("gone", dir / "anim000003.pov");
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_EQ(window.messages, (std::vector<Message>{{"Frames of an earlier series follow " + dir / "anim000002.pov" +
                                                        "; reeljoin --frames 2 joins only this one.",
                                                    "Series", MessageIcon::Information}}));
  EXPECT_EQ(window.calls.back().rfind("ShowMessage ", 0), 0u) << "after the last frame";
}

// A frame the disk could not take whole is removed; frames before it stay.
TEST_F(SeriesTest, AFrameNotWrittenWholeIsRemoved) {
  Open("#declare A = 1;\n" + std::string(20000, '/') + "\n");
  doc.frameCount = 3;
  // Frame 1 of an earlier series is emptied by the new frame 1, and goes
  // with it.
  dir.Write("anim000001.pov", "an earlier frame");
  const int status = suite::test_process::RunInChild([&] {
    suite::test_process::LimitFileSize(16384);
    RecordingWindow child(doc);
    const bool written = WriteSceneSeries(doc, dir / "anim.pov", child);
    const std::vector<Message> expected = {
        {"Error writing " + dir / "anim000001.pov" + ".", "Error:", MessageIcon::Warning}};
    return !written && child.messages == expected ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(suite::test_files::ListFolder(dir.path()), Texts{"scene.pov"});
}

}  // namespace
}  // namespace keyvane

namespace keyvane {
namespace {

// The values a curve is drawn from are those the series writes, in every motion.
TEST_F(SeriesTest, SampledValuesAreTheWrittenOnes) {
  Open("#declare Glow = rgb <1, 0.5, 0>;\n#declare Pos = <0, 1>;\n");
  Key("Glow", "4", "rgb <0, 0, 1>");
  Key("Glow", "7", "rgb <1, 1, 1>");
  Key("Pos", "5", "<2, 0>");
  FindVariable(doc, "Glow")->motion = Motion::Smooth;
  FindVariable(doc, "Pos")->motion = Motion::Ease;
  doc.frameCount = 8;
  const Texts glow = SampleValues(*FindVariable(doc, "Glow"), doc.frameCount);
  const Texts pos = SampleValues(*FindVariable(doc, "Pos"), doc.frameCount);
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  const Texts files = ReadSeries(dir / "anim.pov");
  for (std::size_t t = 0; t < files.size(); ++t) {
    EXPECT_EQ(files[t], "#declare Glow = " + glow[t] + " \n#declare Pos = " + pos[t] + " \n") << "frame " << t + 1;
  }
  EXPECT_EQ(pos[2], "<1.00000,0.50000>;");
}

}  // namespace
}  // namespace keyvane
