// Console mode, in-process for its cases and as the real program for what
// only a process shows: no display is needed, the exit status is the result.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "suite/testing/child_process.h"
#include "suite/testing/console_words.h"
#include "console.h"
#include "suite/testing/test_files.h"

namespace vistrel::ui {
namespace {

using suite::test_files::ReadFile;
using suite::test_files::WriteFile;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kScene =
    "// a camera between two lines of comment\n"
    "camera {\n  location <0, 1.5, -7>\n  look_at  <0, 1, 0>\n  cam_angle <0, 0, 0>\n}\n"
    "sphere { 0, 1 }\n";
const std::string kInputErrorBox = "Input Error: Error with Stop Camera Input format\nie: <x,y,z>\n";

using suite::test_console::Words;

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(folder_ / "scene.pov", kScene); }

  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunConsole(Words(args), out_, err_);
  }

  // The scene, the stop values and the series prefix; the frames are the
  // caller's.
  std::vector<std::string> Job(std::vector<std::string> frames, const std::string& location = "<3, 3.5, -6>") {
    std::vector<std::string> args{"--stop-location", location,       "--stop-look-at",
                                  "<0, 1.2, 0>",     "--stop-angle", "<0, 35, 0>"};
    args.insert(args.end(), frames.begin(), frames.end());
    for (const std::string& arg : {std::string("--series"), Prefix(), Scene()}) args.push_back(arg);
    return args;
  }

  std::string Scene() const { return (folder_ / "scene.pov").string(); }
  std::string Prefix() const { return (folder_ / "out" / "orbit").string(); }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
      if (entry.is_regular_file()) names.insert(std::filesystem::relative(entry.path(), folder_).string());
    }
    return names;
  }

  const suite::test_files::TempDir dir_;
  const std::filesystem::path& folder_ = dir_.path();
  std::ostringstream out_;
  std::ostringstream err_;
};

// The prefix's folder out/ is made by the series.
TEST_F(ConsoleTest, ASeriesIntoAMissingFolderMakesIt) {
  EXPECT_EQ(Run(Job({"--frames", "2"})), kExitDone) << err_.str();
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Files(), (std::set<std::string>{"scene.pov", "out/orbit000000.pov", "out/orbit000001.pov"}));
}

TEST_F(ConsoleTest, FpsAndSecondsWriteTheSeries) {
  std::filesystem::create_directory(folder_ / "out");
  EXPECT_EQ(Run(Job({"--fps", "2", "--seconds", "2"})), kExitDone);

  EXPECT_EQ(err_.str(), "");  // the reload of the last frame is silent
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(Files(), (std::set<std::string>{"scene.pov", "out/orbit000000.pov", "out/orbit000001.pov",
                                            "out/orbit000002.pov", "out/orbit000003.pov"}));
  EXPECT_EQ(ReadFile(folder_ / "out" / "orbit000003.pov"),
            "// a camera between two lines of comment\n"
            "camera {\n  location <3.0000,3.5000,-6.0000>\n  look_at <0.0000,1.2000,0.0000>\n"
            "  rotate <0.0000,35.0000,0.0000>\n}\n"
            "sphere { 0, 1 }\n");
}

// Scenes as POV-Ray's users write them, with no cam_angle marker, a camera
// written as an expression or one without a look_at: a run that succeeds
// prints nothing on standard error.
TEST_F(ConsoleTest, ARunThatSucceedsPrintsNothingOnStandardError) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"camera { location <0, 1.5, -7> look_at <0, 1, 0> }\n", {"--stop-look-at", "<0, 1, 0>"}},
      {"#declare Aim = 1.5*y;\ncamera { location <0,1,-1> * 7 look_at Aim }\n", {"--stop-look-at", "<0, 1, 0>"}},
      {"camera { location -7*z direction z }\n", {}},
  };
  for (const auto& [scene, lookAt] : cases) {
    SCOPED_TRACE(scene);
    WriteFile(folder_ / "scene.pov", scene);
    std::vector<std::string> args{"--stop-location", "<0, 1, -7>", "--frames", "2", "--series", Prefix()};
    args.insert(args.end(), lookAt.begin(), lookAt.end());
    args.push_back(Scene());
    EXPECT_EQ(Run(args), kExitDone);
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(out_.str(), "");
  }
  EXPECT_EQ(ReadFile(folder_ / "out" / "orbit000001.pov"), "camera { location <0.0000,1.0000,-7.0000> direction z }\n");
}

// Decimal rates, Velocity and Ease: the frame counts and places worked out
// by hand.
TEST_F(ConsoleTest, DecimalRatesVelocityAndEasePlaceTheFrames) {
  const auto frames = [this] {
    std::size_t count = 0;
    while (std::filesystem::exists(folder_ / "out" / ("orbit00000" + std::to_string(count) + ".pov"))) ++count;
    return count;
  };
  // 29.97 x 0.2 = 5.994: 6 frames.
  EXPECT_EQ(Run(Job({"--fps", "29.97", "--seconds", "0.2"})), kExitDone) << err_.str();
  EXPECT_EQ(frames(), 6u);
  // From <0,1.5,-7> to <3,5.5,-7>: 5 units; at 2.5 a second and 3 frames a second, 6 frames.
  std::filesystem::remove_all(folder_ / "out");
  WriteFile(folder_ / "scene.pov", kScene);
  EXPECT_EQ(Run(Job({"--fps", "3", "--velocity", "2.5"}, "<3, 5.5, -7>")), kExitDone) << err_.str();
  EXPECT_EQ(frames(), 6u);
  // A focal point moved with the camera: halfway at frame 0 of 2.
  std::filesystem::remove_all(folder_ / "out");
  WriteFile(folder_ / "scene.pov", "camera { location <0,0,0> look_at <0,0,1> focal_point <0,0,1> }\n");
  EXPECT_EQ(Run({"--stop-location", "<2,0,0>", "--stop-look-at", "<0,0,1>", "--stop-focal-point", "<0,0,5>", "--frames",
                 "2", "--series", Prefix(), Scene()}),
            kExitDone)
      << err_.str();
  EXPECT_EQ(ReadFile(folder_ / "out" / "orbit000000.pov"),
            "camera { location <1.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> focal_point "
            "<0.0000,0.0000,3.0000> }\n");
  // Straight legs through a via point, 4 and 4 long: a frame every 2 units;
  // the via point's angle is reached with it.
  std::filesystem::remove_all(folder_ / "out");
  WriteFile(folder_ / "scene.pov", "camera { location <0,0,0> look_at <0,0,1> cam_angle <0,0,0> }\n");
  EXPECT_EQ(
      Run({"--stop-location", "<4,4,0>", "--stop-look-at", "<0,0,1>", "--stop-angle", "<0,0,0>", "--via", "<4,0,0>",
           "<0,0,1>", "--via-angle", "<0,20,0>", "--path", "straight", "--frames", "4", "--series", Prefix(), Scene()}),
      kExitDone)
      << err_.str();
  for (const auto& [frame, camera] :
       {std::pair{0, "<2.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,10.0000,0.0000>"},
        {1, "<4.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,20.0000,0.0000>"},
        {2, "<4.0000,2.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,10.0000,0.0000>"},
        {3, "<4.0000,4.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,0.0000,0.0000>"}}) {
    EXPECT_EQ(ReadFile(folder_ / "out" / ("orbit00000" + std::to_string(frame) + ".pov")),
              std::string("camera { location ") + camera + " }\n");
  }
  // Ease over 4 frames from x 0 to x 8: 0.15625, 0.5, 0.84375, 1 of the way.
  std::filesystem::remove_all(folder_ / "out");
  WriteFile(folder_ / "scene.pov", "camera { location <0,0,0> look_at <0,0,1> }\n");
  EXPECT_EQ(Run({"--stop-location", "<8,0,0>", "--stop-look-at", "<0,0,1>", "--frames", "4", "--ease", "--series",
                 Prefix(), Scene()}),
            kExitDone)
      << err_.str();
  EXPECT_EQ(err_.str(), "");
  for (const auto& [frame, x] : {std::pair{0, "1.2500"}, {1, "4.0000"}, {2, "6.7500"}, {3, "8.0000"}}) {
    EXPECT_EQ(ReadFile(folder_ / "out" / ("orbit00000" + std::to_string(frame) + ".pov")),
              std::string("camera { location <") + x + ",0.0000,0.0000> look_at <0.0000,0.0000,1.0000> }\n");
  }
}

// A stop typed as a scene may write it, its numbers parted by blanks, moves
// the camera as the same numbers parted by commas do. (A sign after blanks
// stays refused: POV-Ray reads "<0 -1 0>" as <0-1, 0>.)
TEST_F(ConsoleTest, AStopOfBlankSeparatedNumbersIsTakenAsWithCommas) {
  std::filesystem::create_directory(folder_ / "out");
  ASSERT_EQ(Run(Job({"--frames", "2"}, "<3, 3.5, 6>")), kExitDone) << err_.str();
  const std::string withCommas = ReadFile(folder_ / "out" / "orbit000001.pov");
  ASSERT_EQ(Run(Job({"--frames", "2"}, "<3 3.5\t6>")), kExitDone) << err_.str();
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(ReadFile(folder_ / "out" / "orbit000001.pov"), withCommas);
  EXPECT_NE(withCommas.find("location <3.0000,3.5000,6.0000>"), std::string::npos) << withCommas;
  EXPECT_EQ(Run(Job({"--frames", "2"}, "<3 3.5 -6>")), kExitRefused);
  EXPECT_EQ(err_.str(), kInputErrorBox);
}

// The window's Acceleration, Rotate and Loop as options, against positions
// worked out by hand: four frames from kScene's camera to the stops of Job().
TEST_F(ConsoleTest, AccelerationOrbitAndLoopPlaceTheFrames) {
  auto frame = [](const std::string& location, const std::string& lookAt, const std::string& angle) {
    return "// a camera between two lines of comment\ncamera {\n  location <" + location + ">\n  look_at <" + lookAt +
           ">\n  rotate <" + angle + ">\n}\nsphere { 0, 1 }\n";
  };
  const std::string speedingUp = frame("0.7500,2.0000,-6.7500", "0.0000,1.0500,0.0000", "0.0000,8.7500,0.0000");
  const std::string backAtStart = frame("0.0000,1.5000,-7.0000", "0.0000,1.0000,0.0000", "0.0000,0.0000,0.0000");
  struct Case {
    std::vector<std::string> options;
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {{"--acceleration", "30"}, "orbit000001.pov", speedingUp},   // t = 0.5 eased to 0.25
      {{"--acceleration", "+45"}, "orbit000001.pov", speedingUp},  // clamped to 30
      {{"--acceleration", "-30"},
       "orbit000001.pov",
       frame("2.2500,3.0000,-6.2500", "0.0000,1.1500,0.0000", "0.0000,26.2500,0.0000")},
      {{"--loop"}, "orbit000003.pov", backAtStart},
      {{"--loop", "--acceleration", "30"}, "orbit000000.pov", speedingUp},
      // Half of the turn from (0,0.5,-7) to (3,2.3,-6) about the rising target.
      {{"--frames", "2", "--orbit"},
       "orbit000000.pov",
       frame("1.5444,2.5442,-6.7304", "0.0000,1.1000,0.0000", "0.0000,17.5000,0.0000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front() + " " + c.options.back());
    std::filesystem::remove_all(folder_ / "out");  // no frames of the case before
    std::filesystem::create_directory(folder_ / "out");
    std::vector<std::string> options = c.options;
    if (options.front() != "--frames") options.insert(options.begin(), {"--frames", "4"});
    EXPECT_EQ(Run(Job(options)), kExitDone);
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(ReadFile(folder_ / "out" / c.name), c.text);
  }
}

// Which of several cameras is moved is said on standard error; the run goes
// on as usual.
TEST_F(ConsoleTest, ASceneWithSeveralCamerasSaysWhichIsMoved) {
  WriteFile(folder_ / "scene.pov",
            "#declare Front = camera {\n  location <0, 1, -5> look_at <0, 1, 0> cam_angle <0, 0, 0> }\n"
            "#declare Side = camera { location <5, 1, 0> look_at <0, 1, 0> }\ncamera { Front }\n");
  std::filesystem::create_directory(folder_ / "out");
  EXPECT_EQ(Run(Job({"--frames", "1"})), kExitDone);
  // The reload of the last frame is no Open: it does not say it again.
  EXPECT_EQ(err_.str(), "This scene has 2 cameras; vistrel moves the first, at line 1.\n");
}

TEST_F(ConsoleTest, RefusedOrFailedJobsEndWithOne) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string messages;
  };
  std::filesystem::create_directory(folder_ / "out");
  const Case cases[] = {
      {"refused stop location", Job({"--frames", "4"}, "1,2,3"), kInputErrorBox},
      {"zero frames", Job({"--frames", "0"}), "Step Size Error: Step Size needs to be larger than 0\n"},
      {"too many frames", Job({"--fps", "99", "--seconds", "99999999"}), "Step Size Error: Too many frames\n"},
      {"orbit on the look_at point", Job({"--frames", "4", "--orbit"}, "<0, 1.2, 0>"),
       "Rotate Error: Rotate needs the camera away from the point it looks at, but the stop location is the stop "
       "look_at point.\n"},
      {"missing scene",
       {"--stop-location", "<1,2,3>", "--stop-look-at", "<1,2,3>", "--frames", "2", "--series", Prefix(),
        (folder_ / "none.pov").string()},
       "No File Error: You must first load a file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), kExitRefused);
    EXPECT_EQ(err_.str(), c.messages);
    EXPECT_EQ(Files(), std::set<std::string>{"scene.pov"});
  }
  // A stop angle refused as its field would refuse it.
  std::vector<std::string> badAngle = Job({"--frames", "4"});
  badAngle[5] = "<0,45>";
  EXPECT_EQ(Run(badAngle), kExitRefused);
  EXPECT_EQ(err_.str(), kInputErrorBox);
}

TEST_F(ConsoleTest, UsageErrorsEndWithTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* problem;
  };
  const std::string scene = Scene();
  const std::vector<std::string> stops{"--stop-location", "<1,2,3>", "--stop-look-at", "<1,2,3>"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = stops;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {with({"--frames", "3", "--series", "p"}), "the INPUT scene is missing"},
      {with({"--frames", "3", "--series", "p", scene, scene}), "one INPUT scene only"},
      {{"--stop-look-at", "<1,2,3>", "--frames", "3", "--series", "p", scene}, "--stop-location is missing"},
      {with({"--frames", "3", scene}), "--series is missing"},
      {with({"--series", "p", scene}), "give --frames, or both --fps and --seconds"},
      {with({"--fps", "2", "--series", "p", scene}), "give --frames, or both --fps and --seconds"},
      {with({"--frames", "3", "--fps", "2", "--seconds", "2", "--series", "p", scene}),
       "give --frames or --fps and --seconds, not both"},
      {with({"--frames", "3", "--frames", "4", "--series", "p", scene}), "--frames is given twice"},
      {with({"--frames", "three", "--series", "p", scene}), "--frames takes a number"},
      {with({"--fps", "100", "--seconds", "2", "--series", "p", scene}), "--fps takes a number of at most 2 digits"},
      {with({"--fps", "1", "--seconds", "-2", "--series", "p", scene}), "--seconds takes a number"},
      {with({"--series", "p", scene, "--frames"}), "--frames needs a value"},
      {with({"--frames", "3", "--acceleration", "fast", "--series", "p", scene}),
       "--acceleration takes a whole number such as -15, of at most 5 characters"},
      {with({"--frames", "3", "--acceleration", "100000", "--series", "p", scene}),
       "--acceleration takes a whole number"},
      {with({"--frames", "3", "--acceleration", "-", "--series", "p", scene}), "--acceleration takes a whole number"},
      {with({"--frames", "3", "--orbit", "--orbit", "--series", "p", scene}), "--orbit is given twice"},
      {with({"--frames", "3", "--ease", "--acceleration", "5", "--series", "p", scene}),
       "give --ease or --acceleration, not both"},
      {with({"--fps", "29.9701", "--seconds", "2", "--series", "p", scene}),
       "--fps takes a number of at most 2 digits, and at most 3 decimals"},
      {with({"--fps", "2", "--seconds", "2..5", "--series", "p", scene}), "--seconds takes a number"},
      {with({"--fps", ".", "--seconds", "2", "--series", "p", scene}), "--fps takes a number"},
      {with({"--fps", "24", "--velocity", "0", "--series", "p", scene}), "--velocity takes a number"},
      {with({"--fps", "24", "--velocity", "-1", "--series", "p", scene}), "--velocity takes a number"},
      {with({"--fps", "24", "--seconds", "2", "--velocity", "1", "--series", "p", scene}),
       "give --seconds or --velocity, not both"},
      {with({"--velocity", "1", "--series", "p", scene}), "give --frames, or both --fps and --seconds"},
      {with({"--frames", "3", "--via-angle", "<0,1,0>", "--via", "<1,1,1>", "<0,0,0>", "--series", "p", scene}),
       "--via-angle follows the --via it belongs to"},
      {with({"--frames", "3", "--via", "<1,1,1>", "<0,0,0>", "--via-angle", "<0,1,0>", "--via-angle", "<0,2,0>",
             "--series", "p", scene}),
       "--via-angle is given twice for one --via"},
      {with({"--frames", "3", "--path", "curvy", "--series", "p", scene}), "--path takes smooth or straight"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(Run(c.args), kExitUsage);
    EXPECT_THAT(err_.str(), StartsWith(std::string("vistrel: ") + c.problem));
    EXPECT_THAT(err_.str(), EndsWith("\n\n" + ConsoleUsage()));  // the block --help prints
    EXPECT_EQ(out_.str(), "");
  }
  EXPECT_EQ(Files(), std::set<std::string>{"scene.pov"});
}

TEST_F(ConsoleTest, AUsageThatCannotBeWrittenIsAFailure) {
  std::ostream broken(nullptr);  // takes nothing
  EXPECT_EQ(RunConsole(Words({"--help"}), broken, err_), kExitRefused);
  EXPECT_EQ(err_.str(), "vistrel: cannot write the output\n");
  err_.str("");
  EXPECT_EQ(RunConsole(Words({"--version"}), broken, err_), kExitRefused);
  EXPECT_EQ(err_.str(), "vistrel: cannot write the output\n");
}

// --help wins over every other word, --version over all but --help; neither
// runs a job.
TEST_F(ConsoleTest, HelpAndVersionWinOverTheOtherWords) {
  const std::string version = "vistrel " SUITE_VERSION "\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--help"}, ConsoleUsage()},
      {{"--bogus", "--help"}, ConsoleUsage()},
      {{"--version", "--help"}, ConsoleUsage()},
      {Job({"--frames", "2", "--help"}), ConsoleUsage()},
      {{"--version"}, version},
      {{"--version", "--frames"}, version},
      {{"-h", "--frames"}, ConsoleUsage()},
      {Job({"--version", "--frames", "2"}), version},
  };
  for (const auto& [args, printed] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Run(args), kExitDone);
    EXPECT_EQ(out_.str(), printed);
    EXPECT_EQ(err_.str(), "");
  }
  EXPECT_EQ(Files(), std::set<std::string>{"scene.pov"});
}

// A shorter series over a longer one: the run says so, on standard error as
// it stands, and succeeds.
TEST_F(ConsoleTest, FramesLeftFromALongerSeriesAreNoted) {
  std::filesystem::create_directory(folder_ / "out");
  ASSERT_EQ(Run(Job({"--frames", "4"})), kExitDone);
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Run(Job({"--frames", "2"})), kExitDone);
  EXPECT_EQ(err_.str(), "Frames of an earlier series follow " + Prefix() +
                            "000001.pov; reeljoin --frames 2 joins only this one.\n");
  EXPECT_EQ(out_.str(), "");
}

// A word quoted for the shell.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the real program with no display in its environment; its standard
// error goes through a file in `scratch`, so the two outputs stay apart.
ProcessResult RunProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
  const std::filesystem::path errPath = scratch / "stderr";
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + Quoted(VISTREL_PROGRAM);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  const suite::test_process::CommandResult run =
      suite::test_process::RunCommand("{ " + command + " 2>" + Quoted(errPath.string()) + "; }");
  return {run.status, run.output, ReadFile(errPath)};
}

// A long series stopped by SIGINT, SIGTERM or SIGHUP, the built program in
// a real child process: the frames written stand whole (each ends as the
// scene does), the one being written is gone, and the program ends by the
// signal. The scene is 1 MiB, so the signal mostly comes mid-frame.
TEST_F(ConsoleTest, AStoppedSeriesLeavesOnlyWholeFramesAndEndsByTheSignal) {
  const std::string kEnd = "// the end of the scene\n";
  WriteFile(folder_ / "scene.pov", kScene + std::string(1 << 20, ' ') + "\n" + kEnd);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    std::filesystem::create_directory(folder_ / "out");
    std::vector<std::string> words = Job({"--frames", "100000"});
    words.insert(words.begin(), VISTREL_PROGRAM);
    const int status = suite::test_process::StopWhenFileAppears(words, Prefix() + "000002.pov", signal);
    EXPECT_EQ(status, 128 + signal);
    const std::vector<std::string> frames = suite::test_files::ListFolder(folder_ / "out");
    EXPECT_GE(frames.size(), 2u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "orbit%06zu.pov", i);
      ASSERT_EQ(frames[i], name) << "the frames stand from the first on, none torn out";
      EXPECT_TRUE(ReadFile(folder_ / "out" / frames[i]).ends_with(kEnd)) << frames[i] << " is torn";
    }
    std::filesystem::remove_all(folder_ / "out");
  }
}

TEST_F(ConsoleTest, ProgramRunsWithoutADisplay) {
  const std::filesystem::path scratch = folder_ / "scratch";
  std::filesystem::create_directories(scratch);
  const ProcessResult help = RunProgram({"--help"}, scratch);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, ConsoleUsage());
  EXPECT_EQ(help.err, "");

  std::filesystem::create_directory(folder_ / "out");
  const ProcessResult run = RunProgram(Job({"--frames", "3"}), scratch);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out" / "orbit000002.pov"));

  EXPECT_EQ(RunProgram({"--frames"}, scratch).status, 2);
}

// The program links no Qt: a console run loads none of the toolkit, and the
// window is a module found as ../lib/vistrel_window.so beside the program.
TEST_F(ConsoleTest, TheProgramLinksNoQtAndSaysWhenItsWindowIsMissing) {
  const suite::test_process::CommandResult needed =
      suite::test_process::RunCommand("readelf -d " + Quoted(VISTREL_PROGRAM) + " | grep NEEDED");
  ASSERT_EQ(needed.status, 0) << needed.output;
  EXPECT_THAT(needed.output, HasSubstr("libc.so"));
  EXPECT_THAT(needed.output, ::testing::Not(HasSubstr("Qt")));

  if (!SUITE_WINDOWS) {
    GTEST_SKIP() << "a build without windows: tests/no-windows/no-windows.sh checks what it says instead";
  }
  // A copy of the program without its lib/ folder: the console still works,
  // the window says why it cannot open.
  std::filesystem::create_directory(folder_ / "bin");
  const std::filesystem::path copy = folder_ / "bin" / "vistrel";
  std::filesystem::copy_file(VISTREL_PROGRAM, copy);
  const suite::test_process::CommandResult version =
      suite::test_process::RunCommand(Quoted(copy.string()) + " --version");
  EXPECT_EQ(version.status, 0) << version.output;
  const suite::test_process::CommandResult window = suite::test_process::RunCommand(Quoted(copy.string()));
  EXPECT_EQ(window.status, 1) << window.output;
  EXPECT_THAT(window.output, StartsWith("vistrel: cannot load the window: "));
  EXPECT_THAT(window.output, HasSubstr("vistrel_window.so"));
}

}  // namespace
}  // namespace vistrel::ui
