// keyvane's console mode: in process for the jobs, and as the built program
// for running without a display.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "suite/app/program_command.h"
#include "suite/testing/child_process.h"
#include "suite/testing/console_words.h"
#include "console.h"
#include "suite/testing/test_files.h"
#include <keyvane/document.h>
#include <keyvane/project_file.h>
#include <keyvane/scanner.h>
#include <keyvane/series.h>
#include <keyvane/window.h>

namespace keyvane::ui {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using suite::test_files::ListFolder;
using suite::test_files::ReadFile;
using suite::test_files::TempDir;

// The three declares give one variable of each kind, in the order the listings expect: a Vector, a
// String and a Float. None of them ends in ';', so the expected listings and frames of this scene
// carry no statement end. The sphere line declares nothing and is copied to each frame as it
// stands.
constexpr const char* kScene =
    "#declare Pos = <0, 0, 0>\n"
    "#declare Title = \"day\"\n"
    "#declare Speed = 2\n"
    "sphere { Pos, Speed }\n";

using suite::test_console::Words;

// GoogleTest builds a new fixture object for each test, so files, scene and streams are not shared
// between tests. A test may therefore damage or delete what lies in its folder.
class ConsoleTest : public ::testing::Test {
 protected:
  // Both streams are emptied first, so the text checked after a call belongs to that call alone. A
  // test that compares two runs must copy the first run's text before it makes the second. The
  // arguments are taken by value, so the strings live until RunConsole has returned.
  int Run(Strings arguments) {
    out_.str({});
    err_.str({});
    return RunConsole(Words(arguments), out_, err_);
  }
  // Joins the name to the test's folder and creates nothing; several tests use it for a file that
  // must not exist.
  std::string Path(const std::string& name) const { return dir_ / name; }

  // Must stay declared before scene_: members are initialized in the order of declaration, and
  // scene_ is written into this folder.
  TempDir dir_;
  // The full path of the scene, which tests pass as INPUT and also expect word for word in
  // messages.
  std::string scene_ = dir_.Write("scene.pov", kScene);
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(ConsoleTest, HelpPrintsTheUsage) {
  EXPECT_EQ(Run({"--help"}), kExitDone);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix; the
  // rest of the usage may change without touching it.
  EXPECT_EQ(out_.str().rfind("usage: keyvane [--key NAME FRAME VALUE]...", 0), 0u) << out_.str();
  EXPECT_EQ(err_.str(), "");
}

// The keys of Pos are given as 10 and then 4 to show that the listing goes by frame and not by the
// order on the command line.
TEST_F(ConsoleTest, ListPrintsEveryVariableWithKindAndKeyframes) {
  EXPECT_EQ(Run({"--key", "Pos", "10", "<1,2,3>", "--key", "Title", "5", "\"dusk\"", "--key", "Pos", "4", "<9, 9, 9>",
                 "--list", scene_}),
            kExitDone)
      << err_.str();
  // A value is listed as it was typed: "<1,2,3>" keeps its missing spaces and "<9, 9, 9>" its
  // spaces. Strings keep their quotes.
  EXPECT_EQ(out_.str(),
            "Pos (Vector): 1 = <0, 0, 0> | 4 = <9, 9, 9> | 10 = <1,2,3>\n"
            "Title (String): 1 = \"day\" | 5 = \"dusk\"\n"
            "Speed (Float): 1 = 2\n");
  EXPECT_EQ(err_.str(), "");
}

// A block declared over several lines is one variable, listed on one line.
TEST_F(ConsoleTest, ABlockOverSeveralLinesIsListedOnOneLine) {
  // The input mixes line ends on purpose. "\r\n" counts as one break and becomes one space, which
  // with the two spaces of indent makes the three before "pigment"; the lone "\r" before the last
  // brace becomes one space as well.
  const std::string scene = dir_.Write("block.pov", "#declare T = texture {\r\n  pigment { rgb 1 }\r}\n");
  EXPECT_EQ(Run({"--list", scene}), kExitDone) << err_.str();
  EXPECT_EQ(out_.str(), "T (Float): 1 = texture {   pigment { rgb 1 } }\n");
}

// A motion other than linear is listed after the kind, and kept in the project.
TEST_F(ConsoleTest, MotionsAreListedAndSaved) {
  // Speed is given two motions, and the later one, hold, is what counts. Title is set to linear
  // outright, which lists the same as a variable without any --motion.
  EXPECT_EQ(Run({"--motion", "Pos", "smooth", "--motion", "Speed", "ease", "--motion", "Speed", "hold", "--motion",
                 "Title", "linear", "--project", Path("work.kvd"), "--list", scene_}),
            kExitDone)
      << err_.str();
  const std::string listed =
      "Pos (Vector, smooth): 1 = <0, 0, 0>\n"
      "Title (String): 1 = \"day\"\n"
      "Speed (Float, hold): 1 = 2\n";
  EXPECT_EQ(out_.str(), listed);
  // The second run reads only the project and must give the same text, which shows that the
  // motions were stored and not just listed from memory.
  EXPECT_EQ(Run({"--list", Path("work.kvd")}), kExitDone) << err_.str();
  EXPECT_EQ(out_.str(), listed);
}

// A Vector of two components is keyed and written with two.
TEST_F(ConsoleTest, TwoComponentVectors) {
  const std::string scene = dir_.Write("uv.pov", "#declare UV = <0.2, 0.8>;\n");
  // ASSERT rather than EXPECT, because the checks below read files that exist only if this run
  // succeeded.
  ASSERT_EQ(Run({"--key", "UV", "9", "<1.2, 1.8>", "--motion", "UV", "ease", "--frames", "9", "--series",
                 Path("uv.pov"), "--list", scene}),
            kExitDone)
      << err_.str();
  EXPECT_EQ(out_.str(), "UV (Vector, ease): 1 = <0.2, 0.8>; | 9 = <1.2, 1.8>\n");
  // The ';' that ends the scene's statement is part of frame 1's value in the listing, and the
  // series writes it on each frame, also where the key at 9 was typed without one.
  EXPECT_EQ(ReadFile(Path("uv000001.pov")), "#declare UV = <0.200000,0.800000>; \n");
  // Frame 5 lies halfway between the keys, (5 - 1) / (9 - 1) = 0.5, where ease has covered half
  // the way too: 0.2 + 0.5 * (1.2 - 0.2) = 0.7 and 0.8 + 0.5 * (1.8 - 0.8) = 1.3.
  EXPECT_EQ(ReadFile(Path("uv000005.pov")), "#declare UV = <0.70000,1.30000>; \n");
  EXPECT_EQ(ReadFile(Path("uv000009.pov")), "#declare UV = <1.20000,1.80000>; \n");
  // The variable's own number of components decides how many a key needs, so three are refused
  // here with the same message that two get for a variable of three.
  EXPECT_EQ(Run({"--key", "UV", "9", "<1,2,3>", scene}), kExitRefused);
  EXPECT_EQ(err_.str(), "Field Error: Fill all Vector fields or choose cancel\n");
}

// The example of the documents on a fresh clone: out/ is made by the series.
TEST_F(ConsoleTest, ASeriesIntoAMissingFolderMakesIt) {
  EXPECT_EQ(Run({"--frames", "2", "--series", Path("out/takes/ball.pov"), scene_}), kExitDone) << err_.str();
  EXPECT_EQ(err_.str(), "");
  // The whole folder is compared, so a helper file left beside the frames would fail the test too.
  EXPECT_EQ(ListFolder(Path("out/takes")), (Strings{"ball000001.pov", "ball000002.pov"}));
}

// Does one job twice, once through RunConsole and once by calling the library directly, and
// compares the files byte for byte. Each half has its own folder, so neither can overwrite or pick
// up the other's output.
TEST_F(ConsoleTest, SeriesAndProjectAreWhatTheCoreWrites) {
  fs::create_directories(dir_.path() / "console");
  fs::create_directories(dir_.path() / "core");
  ASSERT_EQ(Run({"--key", "Pos", "3", "<4,5,6>", "--frames", "3", "--series", Path("console/anim.pov"), "--project",
                 Path("console/work.kvd"), scene_}),
            kExitDone)
      << err_.str();
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(err_.str(), "");

  // The library's half follows the steps of the console run: open and scan the scene, add the key,
  // set the frame count, write the series, then the project. A change to what a console job does
  // to the document has to be repeated here, or the files differ.
  AnimDocument document;
  HeadlessWindow window(document);
  document.openedPath = scene_;
  document.openedTitle = "scene.pov";
  ASSERT_TRUE(ScanScene(document, scene_, window));
  // Variables stand in the order the scene declares them, so index 0 is Pos. The frame is passed
  // as text, as it comes from the command line.
  InsertKeyframe(document.variables.at(0), "3", "<4,5,6>");
  document.frameCount = 3;
  ASSERT_TRUE(WriteSceneSeries(document, Path("core/anim.pov"), window));
  ASSERT_TRUE(WriteProjectFile(document, Path("core/work.kvd"), window));
  for (const char* name : {"anim000001.pov", "anim000002.pov", "anim000003.pov", "work.kvd"}) {
    // Checked before the contents, so that a file the console did not write is reported as missing
    // and not as a difference.
    ASSERT_TRUE(fs::exists(dir_.path() / "console" / name)) << name;
    EXPECT_EQ(ReadFile(dir_.path() / "console" / name), ReadFile(dir_.path() / "core" / name)) << name;
  }
  // Three frames and the project, and nothing besides.
  EXPECT_EQ(ListFolder(dir_.path() / "console").size(), 4u);

  // The project reads back as input.
  EXPECT_EQ(Run({"--list", Path("console/work.kvd")}), kExitDone) << err_.str();
  // Only the first line is compared, the one of the variable that was keyed.
  EXPECT_EQ(out_.str().substr(0, out_.str().find('\n')), "Pos (Vector): 1 = <0, 0, 0> | 3 = <4,5,6>");
}

// A name declared twice keys its first variable, however many keys come.
// Keys are added, changed, moved and deleted in the order given; frame 1's
// value changes and keeps its statement end on every frame. "--opt=NAME"
// stands where its word stands.
TEST_F(ConsoleTest, KeysAreChangedMovedAndDeletedInOrder) {
  // The value is followed by ';' and a comment, and both belong to the statement end that a change
  // of the value must leave in place.
  const std::string scene =
      dir_.Write("lid.pov", "#declare LidAngle = 0; // degrees\nbox { 0, 1 rotate LidAngle*x }\n");
  EXPECT_EQ(Run({"--key",
                 "LidAngle",
                 "63",
                 "700",
                 "--change-key",
                 "LidAngle",
                 "63",
                 "70",
                 "--change-key=LidAngle",
                 "1",
                 "10",
                 "--key",
                 "LidAngle",
                 "2",
                 "5",
                 "--move-key",
                 "LidAngle",
                 "63",
                 "3",
                 "--key",
                 "LidAngle",
                 "4",
                 "1",
                 "--delete-key",
                 "LidAngle",
                 "2",
                 "--frames",
                 "4",
                 "--series",
                 Path("lid.pov"),
                 "--list",
                 scene}),
            kExitDone)
      << err_.str();
  // Traced: 63 = 700 is added and changed to 70, frame 1 becomes 10, 2 = 5 is added, 63 moves to
  // 3, 4 = 1 is added and 2 is deleted. That leaves 1, 3 and 4. Applying the options grouped by
  // kind would not do: the move must come after the change that names frame 63.
  EXPECT_EQ(out_.str(), "LidAngle (Float): 1 = 10; // degrees | 3 = 70 | 4 = 1\n");
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(ReadFile(Path("lid000001.pov")),
            "#declare LidAngle = 10.000000; // degrees \nbox { 0, 1 rotate LidAngle*x }\n");
  // With the key at 2 deleted, frame 2 is computed between frames 1 and 3: 10 + (70 - 10) * (2 -
  // 1) / (3 - 1) = 40. Had the key stayed, 5 would stand here.
  EXPECT_EQ(ReadFile(Path("lid000002.pov")),
            "#declare LidAngle = 40.00000; // degrees \nbox { 0, 1 rotate LidAngle*x }\n");
  EXPECT_EQ(ReadFile(Path("lid000004.pov")),
            "#declare LidAngle = 1.00000; // degrees \nbox { 0, 1 rotate LidAngle*x }\n");
}

// --fps and --seconds set the animation base as the fields do: the list
// begins with it, the project keeps it, and a series from that project
// needs no --frames and names the commands that join it at its rate.
TEST_F(ConsoleTest, TheAnimationBaseIsListedKeptAndJoinedAtItsRate) {
  // The length in frames is the rate times the seconds, rounded: 29.97 * 2 = 59.94 gives 60. The
  // key of Speed is set on that last frame.
  EXPECT_EQ(Run({"--fps", "29.97", "--seconds", "2", "--key", "Speed", "60", "8", "--project", Path("work.kvd"),
                 "--list", scene_}),
            kExitDone)
      << err_.str();
  EXPECT_EQ(out_.str(),
            "Timing: 29.97 frames a second, 2 seconds, 60 frames\n"
            "Pos (Vector): 1 = <0, 0, 0>\n"
            "Title (String): 1 = \"day\"\n"
            "Speed (Float): 1 = 2 | 60 = 8\n");
  EXPECT_EQ(err_.str(), "");

  // No --frames and no --fps are given, so both the number of frames and the rate in the note can
  // come only from the project.
  EXPECT_EQ(Run({"--series", Path("anim.pov"), "--list", Path("work.kvd")}), kExitDone) << err_.str();
  EXPECT_EQ(out_.str().substr(0, out_.str().find('\n')), "Timing: 29.97 frames a second, 2 seconds, 60 frames");
  EXPECT_EQ(err_.str(), "To make the movie at 29.97 frames a second: reelrender --movie " + Path("anim") +
                            " --fps 29.97 " + Path("anim") +
                            "[0-9]*.pov, or once the frames are rendered, reeljoin --fps 29.97 " + Path("anim000001") +
                            " " + Path("anim") + "\n");
  EXPECT_EQ(ListFolder(dir_.path()).size(), 63u);  // scene, project, temp.pov and 60 frames
  // The frame after the last, to show that the count stops at 60.
  EXPECT_FALSE(fs::exists(Path("anim000061.pov")));
  // The last frame carries the exact value of its key, 8.
  EXPECT_EQ(ReadFile(Path("anim000060.pov")),
            "#declare Pos = <0, 0, 0> \n#declare Title = \"day\" \n#declare Speed = 8.00000 \nsphere { Pos, Speed }\n");

  // --frames wins; --seconds over the kept length; halves round up.
  EXPECT_EQ(Run({"--seconds", "2.5", "--list", Path("work.kvd")}), kExitDone) << err_.str();
  // 29.97 * 2.5 = 74.925, rounded to 75. This run has no --project, so the new length is not
  // stored and the next run finds 2 seconds again.
  EXPECT_EQ(out_.str().substr(0, out_.str().find('\n')), "Timing: 29.97 frames a second, 2.5 seconds, 75 frames");
  EXPECT_EQ(Run({"--frames", "3", "--list", Path("work.kvd")}), kExitDone) << err_.str();
  // --frames replaces only the count; the seconds are still listed as 2, although rate and seconds
  // alone would give 60.
  EXPECT_EQ(out_.str().substr(0, out_.str().find('\n')), "Timing: 29.97 frames a second, 2 seconds, 3 frames");
}

// Values are read and computed in double precision: frame 1 writes the
// scene's own numbers, and the frames between keys carry the right digits.
TEST_F(ConsoleTest, ValuesKeepTheirDigits) {
  const std::string scene = dir_.Write("digits.pov",
                                       "#declare S = 123456789;\n#declare D = 424.4;\n#declare V = <1e-7, 2.5e-6, 1>;\n"
                                       "#declare L = 12345.678;\n");
  // S has nine digits because single precision holds about seven: as a float, 123456789 would turn
  // into 123456792. The keys of S, D and V are at frame 3, which puts frame 2 halfway; the key of
  // L is at 10, which gives steps of a ninth.
  EXPECT_EQ(Run({"--key",   "S",     "3", "5",  "--key",     "D",        "3", "1",        "--key",       "V",  "3",
                 "<0,0,0>", "--key", "L", "10", "12346.789", "--frames", "4", "--series", Path("d.pov"), scene}),
            kExitDone)
      << err_.str();
  // Frame 1 is written with six decimals where the computed frames have five. A value as small as
  // 1e-7 gets more places, so that it does not end up as zero.
  EXPECT_EQ(ReadFile(Path("d000001.pov")),
            "#declare S = 123456789.000000; \n#declare D = 424.400000; \n"
            "#declare V = <0.0000001,0.000003,1.000000>; \n#declare L = 12345.678000; \n");
  // Halfway for the first three: (123456789 + 5) / 2 = 61728397, (424.4 + 1) / 2 = 212.7, and half
  // of each component of V. L has gone one ninth of 1.111: 12345.678 + 0.12344 = 12345.80144.
  EXPECT_EQ(ReadFile(Path("d000002.pov")),
            "#declare S = 61728397.00000; \n#declare D = 212.70000; \n"
            "#declare V = <0.00000005,0.00000125,0.50000>; \n#declare L = 12345.80144; \n");
  // Compared from L on, the one variable still between its keys at frame 4: 12345.678 + 1.111 * 3
  // / 9 = 12346.04833.
  EXPECT_EQ(ReadFile(Path("d000004.pov")).substr(ReadFile(Path("d000004.pov")).find("#declare L")),
            "#declare L = 12346.04833; \n");
}

// Covers a name declared twice with another variable between the two, and a key for that other
// variable between the keys of B, so that a lookup which carries on from the last match would be
// caught.
TEST_F(ConsoleTest, AKeyGoesToTheFirstVariableOfItsName) {
  const std::string scene = dir_.Write("twice.pov", "#declare B = 1\n#declare A = 2\n#declare B = 3\n");
  EXPECT_EQ(Run({"--key", "B", "5", "4", "--key", "A", "6", "7", "--key", "B", "9", "8", "--list", scene}), kExitDone)
      << err_.str();
  EXPECT_EQ(out_.str(), "B (Float): 1 = 1 | 5 = 4 | 9 = 8\nA (Float): 1 = 2 | 6 = 7\nB (Float): 1 = 3\n");
}

// The notice of leftover frames is printed as it stands, and the job is
// done all the same.
TEST_F(ConsoleTest, LeftoverFramesAreNotedAndTheJobIsDone) {
  // Frame 3 is the first one after the new series of two. The series does not write it, so it
  // would slip into a movie joined from all the numbered frames.
  dir_.Write("anim000003.pov", "an earlier frame 3");
  EXPECT_EQ(Run({"--frames", "2", "--series", Path("anim.pov"), scene_}), kExitDone);
  EXPECT_EQ(err_.str(), "Frames of an earlier series follow " + Path("anim000002.pov") +
                            "; reeljoin --frames 2 joins only this one.\n");
}

TEST_F(ConsoleTest, VersionPrintsTheSuitesVersion) {
  // The second set of words names an input that does not exist and still succeeds, so --version is
  // answered before any file is opened.
  for (const Strings& arguments : {Strings{"--version"}, Strings{"--list", "--version", "missing.pov"}}) {
    EXPECT_EQ(Run(arguments), kExitDone);
    // SUITE_VERSION is a string literal from the build, joined to the text around it by the
    // compiler.
    EXPECT_EQ(out_.str(), "keyvane " SUITE_VERSION "\n");
    EXPECT_EQ(err_.str(), "");
  }
  // --version comes first here, so it is not the order of the words that decides.
  EXPECT_EQ(Run({"--version", "--help"}), kExitDone);
  EXPECT_EQ(out_.str().rfind("usage: keyvane", 0), 0u) << "--help wins";
}

// A value is the next word whatever it looks like, "--frames=N" is
// "--frames N", and -h is --help.
TEST_F(ConsoleTest, ValuesAndShortHelpFollowTheSuitesRules) {
  // "-7" and "-1" start like options but stand where a VALUE is due. "--key=Speed" takes only the
  // name from its own word; the frame and the value are the next two words.
  EXPECT_EQ(Run({"--key", "Speed", "9", "-7", "--frames=2", "--key=Speed", "4", "-1", "--list", scene_}), kExitDone)
      << err_.str();
  EXPECT_NE(out_.str().find("Speed (Float): 1 = 2 | 4 = -1 | 9 = -7\n"), std::string::npos) << out_.str();
  out_.str("");
  // --help as a key's VALUE is that value, refused as the dialog refuses it.
  EXPECT_EQ(Run({"--key", "Title", "4", "--help", scene_}), kExitRefused);
  EXPECT_EQ(err_.str(), "Field Error: Missing leading quotes\n");
  EXPECT_EQ(out_.str(), "");
  // Options are recognized after INPUT as well, and the usage replaces the listing that --list
  // asked for.
  EXPECT_EQ(Run({"--list", scene_, "-h"}), kExitDone);
  EXPECT_EQ(out_.str().rfind("usage: keyvane", 0), 0u) << out_.str();
}

// One command line that is well formed but whose job is refused, with everything it must print on
// err. The comparison is exact, so a changed wording of a message has to be changed here too.
struct Refused {
  // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
  // digits and underscores.
  const char* name;
  Strings arguments;  // before INPUT, which is the scene
  std::string err;
};

// Uses WithParamInterface and not TestWithParam, because ConsoleTest already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class RefusedConsoleTest : public ConsoleTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedConsoleTest, PrintsTheMessageAndExitsOne) {
  // A copy, since the parameter is const and shared, while the scene's path is known only once the
  // fixture exists.
  Strings arguments = GetParam().arguments;
  arguments.push_back(scene_);
  EXPECT_EQ(Run(arguments), kExitRefused);
  EXPECT_EQ(err_.str(), GetParam().err);
  EXPECT_FALSE(fs::exists(Path("anim000001.pov")));
}

// Messages with a title such as "Field Error" are the window's boxes; those starting with
// "keyvane:" repeat the option, name and frame at fault. Names are case-sensitive: "speed" is not
// Speed. 1e39 fits a double but exceeds the largest float, about 3.4e38, and is refused like an
// empty value. An empty FRAME is refused here with status 1, whereas a malformed one such as "5x"
// is a usage error. Cases that move or delete an added key first add it in the same line, because
// the scene has keys at frame 1 only.
INSTANTIATE_TEST_SUITE_P(
    Jobs, RefusedConsoleTest,
    ::testing::Values(
        Refused{"StringWithoutQuotes", {"--key", "Title", "5", "abc"}, "Field Error: Missing leading quotes\n"},
        Refused{
            "StringWithoutTrailingQuote", {"--key", "Title", "5", "\"abc"}, "Field Error: Missing trailing quotes\n"},
        Refused{"VectorWithTwoFields",
                {"--key", "Pos", "5", "<1,2>"},
                "Field Error: Fill all Vector fields or choose cancel\n"},
        Refused{"EmptyFloat", {"--key", "Speed", "5", ""}, "Field Error: Enter a value for Float or cancel.\n"},
        Refused{
            "FloatBeyondRange", {"--key", "Speed", "5", "1e39"}, "Field Error: Enter a value for Float or cancel.\n"},
        Refused{"VectorNotFinite",
                {"--key", "Pos", "5", "<1e39,nan,inf>"},
                "Field Error: Fill all Vector fields or choose cancel\n"},
        Refused{"EmptyFrame", {"--key", "Speed", "", "3"}, "Keyframe Error: Please enter a keyframe\n"},
        Refused{
            "FrameZero", {"--key", "Speed", "0", "3"}, "Keyframe Error: Keyframe 0 comes before the first keyframe\n"},
        Refused{"FrameThereAlready",
                {"--key", "Speed", "1", "3"},
                "keyvane: --key Speed 1: frame 1 is a keyframe already; nothing was added\n"},
        Refused{"UnknownVariable",
                {"--key", "speed", "5", "3"},
                "keyvane: --key speed 5: there is no variable of that name\n"},
        Refused{"MotionOfUnknownVariable",
                {"--motion", "speed", "ease", "--frames", "3", "--series", "anim.pov"},
                "keyvane: --motion speed: there is no variable of that name\n"},
        // A refused key stops the run before anything is written.
        Refused{"RefusedKeyStopsTheRun",
                {"--key", "Title", "5", "x", "--frames", "3", "--series", "anim.pov"},
                "Field Error: Missing leading quotes\n"},
        Refused{"ChangeOfAFrameThatIsNotThere",
                {"--change-key", "Speed", "5", "3"},
                "keyvane: --change-key Speed 5: frame 5 is not a keyframe\n"},
        Refused{"ChangeChecksAsTheDialog",
                {"--change-key", "Title", "1", "night"},
                "Field Error: Missing leading quotes\n"},
        Refused{"MoveOntoAKeyframe",
                {"--key", "Speed", "5", "3", "--key", "Speed", "9", "4", "--move-key", "Speed", "9", "5"},
                "keyvane: --move-key Speed 9: frame 5 is a keyframe already\n"},
        Refused{"MoveOfFrameOne",
                {"--move-key", "Speed", "1", "5"},
                "keyvane: --move-key Speed 1: frame 1 cannot be moved\n"},
        Refused{"MoveBeforeFrameOne",
                {"--key", "Speed", "5", "3", "--move-key", "Speed", "5", "0"},
                "keyvane: --move-key Speed 5: frame 0 comes before the first keyframe\n"},
        Refused{"DeleteOfFrameOne",
                {"--delete-key", "Speed", "1"},
                "keyvane: --delete-key Speed 1: frame 1 cannot be deleted\n"},
        Refused{"DeleteOfAFrameThatIsNotThere",
                {"--delete-key", "Speed", "7", "--frames", "3", "--series", "anim.pov"},
                "keyvane: --delete-key Speed 7: frame 7 is not a keyframe\n"},
        Refused{"DeleteOfAnUnknownVariable",
                {"--delete-key", "speed", "7"},
                "keyvane: --delete-key speed 7: there is no variable of that name\n"},
        Refused{"SeriesWithoutFrames", {"--series", "anim.pov"}, "Frames: Need to set the number of frames\n"},
        Refused{"SeriesWithZeroFrames",
                {"--frames", "0", "--series", "anim.pov"},
                "Frames: Need to set the number of frames\n"}),
    [](const ::testing::TestParamInfo<Refused>& param) { return std::string(param.param.name); });

// A stream without a buffer is in a failed state from the start and stays so, which makes it serve
// for both runs. They cover the two ways of printing, the listing of a job and the usage, and
// neither may report success when its text was lost.
TEST_F(ConsoleTest, OutputThatCannotBeWrittenExitsOne) {
  std::ostream broken(nullptr);  // every write fails
  EXPECT_EQ(RunConsole(Words({"--list", scene_}), broken, err_), kExitRefused);
  EXPECT_EQ(err_.str(), "keyvane: cannot write the output\n");
  // These runs call RunConsole directly, so the clearing that Run does has to be done by hand.
  err_.str({});
  EXPECT_EQ(RunConsole(Words({"--help"}), broken, err_), kExitRefused);
  EXPECT_EQ(err_.str(), "keyvane: cannot write the output\n");
}

TEST_F(ConsoleTest, AnInputThatCannotBeLoadedExitsOne) {
  EXPECT_EQ(Run({Path("missing.pov")}), kExitRefused);
  // Two messages come from one failure: the first names the file that could not be opened, the
  // second says that the load as a whole failed.
  EXPECT_EQ(err_.str(), "Error: Error opening " + Path("missing.pov") + ".\nI/O Error: Error Reading File\n");
  dir_.Write("scene.kvf", kScene);
  // The contents are a valid scene, the same as scene.pov; only the ending .kvf differs, so the
  // kind of input is judged by its name.
  EXPECT_EQ(Run({"--list", Path("scene.kvf")}), kExitRefused);
  EXPECT_EQ(err_.str(), "I/O Error: Error Reading File\n");
  EXPECT_EQ(out_.str(), "");
}

// --list of a scene alone is written from the scan, without variables: it
// prints, says and answers what the same listing of an opened document does
// (--frames 1 makes a job of more than the listing).
TEST_F(ConsoleTest, AListingAloneIsTheOpenedDocumentsListing) {
  // A folder with a scene's name exists but cannot be read as a file, which is a different failure
  // from a missing path.
  std::filesystem::create_directory(Path("folder.pov"));
  // Chosen where two ways of listing could drift apart: a normal scene, two inputs that cannot be
  // read, a scene without variables, and one with mixed line ends, a block and a statement
  // followed by a comment.
  const Strings inputs = {scene_, Path("missing.pov"), Path("folder.pov"), dir_.Write("none.pov", "box { 0, 1 }\n"),
                          dir_.Write("lines.pov",
                                     "#declare A = <1, 2>;\r\n#declare T = texture {\r pigment {} }\r\n"
                                     "#declare S = \"a\"; // b\n")};
  for (const std::string& input : inputs) {
    const int alone = Run({"--list", input});
    // Copied now, because the next Run empties both streams.
    const std::string out = out_.str(), err = err_.str();
    // Compares the exit status first; the refused inputs must be refused in both ways. No --series
    // is given, so the added --frames writes no frames.
    EXPECT_EQ(alone, Run({"--frames", "1", "--list", input})) << input;
    EXPECT_EQ(out, out_.str()) << input;
    EXPECT_EQ(err, err_.str()) << input;
  }
}

// The messages of a project load that passes over damaged records are
// warnings: printed, and the job goes on to a success.
TEST_F(ConsoleTest, ADamagedProjectThatLoadsIsListed) {
  ASSERT_EQ(Run({"--project", Path("work.kvd"), scene_}), kExitDone) << err_.str();
  std::string project = ReadFile(Path("work.kvd"));
  // Searches from the end for the last byte 0x40, before which the damage is put. The test depends
  // on the bytes of the project file, so a change of the format or of kScene can move the place
  // and with it the messages expected below.
  const std::size_t sceneName = project.rfind('\x40');
  // Without a match, the insert below would get npos as its position and throw.
  ASSERT_NE(sceneName, std::string::npos);
  project.insert(sceneName, "\x07\x07\x07\x07");
  dir_.Write("damaged.kvd", project);
  EXPECT_EQ(Run({"--frames", "2", "--series", Path("anim.pov"), "--list", Path("damaged.kvd")}), kExitDone);
  // The first two messages are printed in full and the rest only counted in one line, so a badly
  // damaged project does not print a message for each record.
  EXPECT_EQ(err_.str(),
            "File Read Error: Error Reading Key.\n"
            "File Read Error: Error Reading Key value.\n"
            "File Read Error: 2 more damaged records were dropped.\n");
  // All three variables come through with their values at frame 1, and the status is that of a
  // finished job even though err is not empty.
  EXPECT_EQ(out_.str(), "Pos (Vector): 1 = <0, 0, 0>\nTitle (String): 1 = \"day\"\nSpeed (Float): 1 = 2\n");
  EXPECT_TRUE(fs::exists(Path("anim000002.pov")));
}

// Whether the input is a project is decided by its own name: a scene in a
// folder named like a project is guarded like any scene.
TEST_F(ConsoleTest, ASceneInAFolderNamedLikeAProjectIsGuarded) {
  fs::create_directory(Path("work.kvd"));
  // The scene has the very name that frame 1 of the series "take.pov" would get: the base name,
  // six digits and the suffix.
  const std::string scene = dir_.Write("work.kvd/take000001.pov", kScene);
  EXPECT_EQ(Run({"--frames", "2", "--series", Path("work.kvd/take.pov"), scene}), kExitRefused);
  EXPECT_EQ(err_.str(), "Error: The series would overwrite the scene " + scene + ".\n");
  // The refusal comes before the first write: neither frame 2 nor any helper file is there, and
  // the scene keeps its text.
  EXPECT_EQ(ListFolder(Path("work.kvd")), Strings{"take000001.pov"});
  EXPECT_EQ(ReadFile(scene), kScene);
}

// A long series stopped by SIGINT, SIGTERM or SIGHUP, the built program in
// a real child process: the frames written stand whole (each ends as the
// scene does), the one being written is gone, and the program ends by the
// signal. The scene is 1 MiB, so the signal mostly comes mid-frame.
TEST_F(ConsoleTest, AStoppedSeriesLeavesOnlyWholeFramesAndEndsByTheSignal) {
  // A line that stands only at the very end of the scene. A frame that was cut off anywhere lacks
  // it, so one look at the end tells a whole frame from a torn one.
  const std::string kEnd = "// the end of the scene\n";
  const std::string big = dir_.Write("big.pov", std::string(kScene) + std::string(1 << 20, ' ') + "\n" + kEnd);
  fs::create_directory(Path("s"));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // Waits for the third frame's file and then sends the signal. At 10,000 frames of about 1 MiB
    // each the series is far from finished by then.
    const int status =
        suite::test_process::StopWhenFileAppears({KEYVANE_PROGRAM, "--key", "Pos", "10000", "<1.8, 1.0, 0.5>",
                                                  "--frames", "10000", "--series", Path("s/ball.pov"), big},
                                                 Path("s/ball000003.pov"), signal);
    // The usual way to report a process ended by a signal: 130 for SIGINT (2), 143 for SIGTERM
    // (15) and 129 for SIGHUP (1). A program that caught the signal and then exited normally would
    // give another number.
    EXPECT_EQ(status, 128 + signal);
    const Strings frames = ListFolder(Path("s"));
    // Two and not three: the third file may be the one in the making when the signal arrives, and
    // that one is removed.
    EXPECT_GE(frames.size(), 2u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "ball%06zu.pov", i + 1);
      // Frames must be numbered from 1 without a gap, and any other name in the folder, such as a
      // partly written file, breaks the match. The six digits make the order by name the order by
      // frame.
      ASSERT_EQ(frames[i], name) << "the frames stand from the first on, none torn out";
      EXPECT_TRUE(ReadFile(Path("s/" + frames[i])).ends_with(kEnd)) << frames[i] << " is torn";
    }
    // The folder is emptied for the next signal; an old ball000003.pov would set off the signal
    // before the new run had written anything.
    fs::remove_all(Path("s"));
    fs::create_directory(Path("s"));
  }
}

// The parameter is the whole command line, INPUT included, because several cases are about where
// INPUT stands or that it is absent.
class UsageTest : public ConsoleTest, public ::testing::WithParamInterface<Strings> {};

TEST_P(UsageTest, PrintsWhatIsWrongAndTheUsageAndExitsTwo) {
  Strings arguments = GetParam();
  // The parameters are made before any fixture exists, so they cannot hold the scene's path. The
  // word SCENE marks its place and is replaced here.
  for (std::string& word : arguments) {
    if (word == "SCENE") word = scene_;
  }
  EXPECT_EQ(Run(arguments), kExitUsage);
  // Only the start of the message and the presence of the usage are checked, not which error was
  // found. A new case should therefore be wrong in one way only.
  EXPECT_EQ(err_.str().rfind("keyvane: ", 0), 0u) << err_.str();
  EXPECT_NE(err_.str().find("\nusage: keyvane"), std::string::npos) << err_.str();
  EXPECT_EQ(out_.str(), "");
}

// In "--series SCENE" the scene is taken as the option's value, which leaves no INPUT. 4294967296
// is 2^32, one more than 32 unsigned bits hold, and the frame of 21 digits exceeds 64 bits.
// "Smooth" fails because modes are case-sensitive, "29,97" for its comma and "1e3" for its
// exponent. "--" does not make room for a second INPUT. Cases are named by index, as their words
// hold characters a test name may not; one inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageTest,
    ::testing::Values(Strings{"--list"}, Strings{"SCENE", "other.pov"}, Strings{"--frobnicate", "SCENE"},
                      Strings{"--key", "Pos", "5"}, Strings{"--key", "Pos", "5x", "<1,2,3>", "SCENE"},
                      Strings{"--key", "Pos", "123456789012345678901", "1", "SCENE"},
                      Strings{"--key", "Speed", "5", std::string(81, '1'), "SCENE"}, Strings{"--frames", "-3", "SCENE"},
                      Strings{"--frames", "4294967296", "SCENE"}, Strings{"--frames", "3", "--frames", "4", "SCENE"},
                      Strings{"--series", "SCENE"}, Strings{"--series", "anim.kvd", "SCENE"},
                      Strings{"--project", "work.pov", "SCENE"}, Strings{"--motion", "Pos"},
                      Strings{"--motion", "Pos", "Smooth", "SCENE"}, Strings{"--change-key", "Pos", "5"},
                      Strings{"--move-key", "Speed", "5", "6x", "SCENE"}, Strings{"--delete-key", "Speed"},
                      Strings{"--delete-key", "Speed", "x1", "SCENE"}, Strings{"--fps", "29,97", "SCENE"},
                      Strings{"--fps", "-1", "SCENE"}, Strings{"--seconds", "1e3", "SCENE"},
                      Strings{"--seconds", "4294967296", "SCENE"}, Strings{"--fps", "1", "--fps", "2", "SCENE"},
                      Strings{"--seconds"}, Strings{"--list=yes", "SCENE"},
                      Strings{"--project", "a.kvd", "--project", "b.kvd", "SCENE"}, Strings{"SCENE", "--", "other.pov"},
                      Strings{"-x", "SCENE"}),
    [](const ::testing::TestParamInfo<Strings>& param) { return "Case" + std::to_string(param.index); });

// The built program, with neither a display nor a platform plugin to use.
suite::test_process::CommandResult RunProgram(const std::string& arguments) {
  // The arguments are pasted into a shell command, not passed as separate words, so a caller must
  // quote a path or a value itself.
  return suite::test_process::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= '" KEYVANE_PROGRAM "' " +
                                         arguments);
}

// Takes each of the three exit statuses through main and a real process, where the other tests see
// only RunConsole's return value.
TEST_F(ConsoleTest, TheProgramRunsWithoutADisplay) {
  const suite::test_process::CommandResult help = RunProgram("--help");
  EXPECT_EQ(help.status, kExitDone) << help.output;
  EXPECT_EQ(help.output.rfind("usage: keyvane", 0), 0u) << help.output;

  const suite::test_process::CommandResult list = RunProgram("--key Speed 9 7 --list '" + scene_ + "'");
  EXPECT_EQ(list.status, kExitDone) << list.output;
  EXPECT_NE(list.output.find("Speed (Float): 1 = 2 | 9 = 7\n"), std::string::npos) << list.output;

  // The shell passes the bare word day, which lacks the quotes a String needs, so the job is
  // refused. The next command leaves --frames without its value, which is a usage error.
  EXPECT_EQ(RunProgram("--key Title 2 day '" + scene_ + "'").status, kExitRefused);
  EXPECT_EQ(RunProgram("--frames").status, kExitUsage);
}

// Off PATH, the commands the series' note suggests name the programs by their
// path beside keyvane, quote a folder with a space, and join as printed.
TEST_F(ConsoleTest, TheSuggestedJoinWorksAsPrintedWithoutPath) {
  // The note is expected to name reelrender and reeljoin in this folder, beside the program under
  // test.
  const std::filesystem::path bin = std::filesystem::path(KEYVANE_PROGRAM).parent_path();
  std::filesystem::create_directory(dir_.path() / "my shots");
  const suite::test_process::CommandResult series =
      suite::test_process::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= PATH= '" KEYVANE_PROGRAM
                                      "' --fps 24 --frames 2 --key Speed 2 8 --series '" +
                                      Path("my shots/anim.pov") + "' '" + scene_ + "'");
  ASSERT_EQ(series.status, kExitDone) << series.output;
  const std::string shots = Path("my shots");
  // The pattern [0-9]*.pov stands outside the quotes, so the shell still expands it while the
  // space in "my shots" stays protected. With quotes around the whole word, reelrender would get
  // the pattern itself.
  EXPECT_EQ(series.output, "To make the movie at 24 frames a second: " + (bin / "reelrender").string() + " --movie '" +
                               shots + "/anim' --fps 24 '" + shots +
                               "/anim'[0-9]*.pov, or once the frames are rendered, " + (bin / "reeljoin").string() +
                               " --fps 24 '" + shots + "/anim000001' '" + shots + "/anim'\n");

  // Two 2x1 frames as POV-Ray writes them (uncompressed 24-bit TGA).
  const std::string tga = std::string("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x18\x20", 18) + "\x10\x20\x30\x40\x50\x60";
  // Ready-made pictures take the place of rendering, under the names that the frames of the series
  // would be rendered to, so the join can be tried without a renderer.
  dir_.Write("my shots/anim000001.tga", tga);
  dir_.Write("my shots/anim000002.tga", tga);
  // Drops the newline that ends the note, so that it does not become part of the command.
  const std::string printed = series.output.substr(0, series.output.size() - 1);
  // Takes the second command of the note, from behind "rendered, ", which is 10 characters long,
  // up to the end. Rewording the note means changing this search as well.
  const std::string join = printed.substr(printed.find("rendered, ") + 10);
  // The printed command is quoted once more as a single word for sh -c, and the inner shell then
  // reads the quotes that the note itself printed. With PATH empty, reeljoin can start only
  // through its full path.
  const suite::test_process::CommandResult joined =
      suite::test_process::RunCommand("env PATH= /bin/sh -c " + suite::app::ShellQuoted(join));
  EXPECT_EQ(joined.status, 0) << join << "\n" << joined.output;
  // The movie is named after the last word of the command, the base name without a frame number.
  EXPECT_TRUE(std::filesystem::exists(Path("my shots/anim.avi"))) << joined.output;
}

// The program links no Qt: a console run loads none of the toolkit, and the
// window is a module found as ../lib/keyvane_window.so beside the program.
TEST_F(ConsoleTest, TheProgramLinksNoQtAndSaysWhenItsWindowIsMissing) {
  // Reads the libraries the program itself asks the loader for. The status is that of grep, the
  // last command of the pipe, so it is 0 only if at least one such line was found.
  const suite::test_process::CommandResult needed =
      suite::test_process::RunCommand("readelf -d '" KEYVANE_PROGRAM "' | grep NEEDED");
  ASSERT_EQ(needed.status, 0) << needed.output;
  // Shows that the listing really holds library names; without that, finding no "Qt" in it would
  // prove nothing.
  EXPECT_NE(needed.output.find("libc.so"), std::string::npos) << needed.output;
  EXPECT_EQ(needed.output.find("Qt"), std::string::npos) << needed.output;

  // Stands after the check of the linked libraries, which holds for a build without windows too,
  // and before the part that expects the window's loader to look for a module.
  if (!SUITE_WINDOWS) {
    GTEST_SKIP() << "a build without windows: tests/no-windows/no-windows.sh checks what it says instead";
  }
  // A copy of the program without its lib/ folder: the console still works,
  // the window says why it cannot open.
  std::filesystem::create_directory(dir_.path() / "bin");
  // The copy lies in a bin/ folder of its own, so ../lib leads to a folder the test has not made,
  // and the module is not found there.
  const std::filesystem::path copy = dir_.path() / "bin" / "keyvane";
  std::filesystem::copy_file(KEYVANE_PROGRAM, copy);
  // An argument sends main to the console, which works without the module. The run further down
  // has none and goes to the window loader, whose failure becomes status 1.
  const suite::test_process::CommandResult version =
      suite::test_process::RunCommand("'" + copy.string() + "' --version");
  EXPECT_EQ(version.status, kExitDone) << version.output;
  const suite::test_process::CommandResult window = suite::test_process::RunCommand("'" + copy.string() + "'");
  EXPECT_EQ(window.status, 1) << window.output;
  EXPECT_EQ(window.output.rfind("keyvane: cannot load the window: ", 0), 0u) << window.output;
  // The message must name the file that was looked for, so the user can tell which part of the
  // installation is absent.
  EXPECT_NE(window.output.find("keyvane_window.so"), std::string::npos) << window.output;
}

}  // namespace
}  // namespace keyvane::ui
