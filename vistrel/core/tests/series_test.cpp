// The series writer: checks, whole frame files, failures and the reload.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "suite/testing/child_process.h"
#include "recording_window.h"
#include "suite/testing/test_files.h"
#include "series_internal.h"
#include "vistrel/scene.h"
#include "vistrel/series.h"
#include "vistrel/state.h"

namespace vistrel {
namespace {

using suite::test_files::ReadFile;
using suite::test_files::TempDir;
using testing::Message;
using testing::RecordingWindow;

constexpr const char* kEdgeScene = "camera { location <0,0,0> look_at <0,0,1> cam_angle <0,0,0> }";

struct Stops {
  std::string location = "<10,0,0>";
  std::string lookAt = "<0,0,1>";
  std::string angle = "<0,90,0>";
};

class SeriesTest : public ::testing::Test {
 protected:
  // Loads `scene` from scene.pov and fills the fields as a user would: stop
  // texts typed and accepted, a frame count and the prefix `prefix` in the folder.
  void Prepare(const std::string& scene, const std::string& frames = "10", const Stops& stops = {},
               const std::string& sceneName = "scene.pov") {
    folder.Write(sceneName, scene);
    LoadScene(state, window, (folder / sceneName));
    state.fields.stopLocation = stops.location;
    state.fields.stopLookAt = stops.lookAt;
    state.fields.angleStop = stops.angle;
    for (StopField field : {StopField::Location, StopField::LookAt, StopField::Angle}) {
      AcceptStopField(state, window, field);
    }
    state.fields.frameCount = frames;
    state.fields.seriesPrefix = (folder / "f");
    window.Clear();
  }

  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path().string())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::vector<std::string> Names(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir folder;
  CameraState state;
  RecordingWindow window{state};
};

TEST_F(SeriesTest, TenFramesWithPrefixFThenTheLastIsLoaded) {
  Prepare(kEdgeScene);
  ASSERT_TRUE(WriteSeries(state, window));

  EXPECT_EQ(ReadFile(folder / "f000000.pov"),
            "camera { location <1.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,9.0000,0.0000> }");
  EXPECT_EQ(
      ReadFile(folder / "f000009.pov"),
      "camera { location <10.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,90.0000,0.0000> }");
  EXPECT_EQ(FilesInFolder(),
            Names({"scene.pov", "f000000.pov", "f000001.pov", "f000002.pov", "f000003.pov", "f000004.pov",
                   "f000005.pov", "f000006.pov", "f000007.pov", "f000008.pov", "f000009.pov"}));

  const std::string last = (folder / "f000009.pov");
  std::vector<std::string> calls = {"SetProgressRange 0 9", "SetProgressStep 1", "SetProgressPosition 0"};
  calls.insert(calls.end(), 10, "StepProgress");
  // The reload is silent: the frame's rotate is the new start angle. The
  // controls are refreshed once more with the settings the move keeps.
  calls.insert(calls.end(), {"SetProgressPosition 0", "ResetFields", "SetTitle Vistrel - " + last, "Repaint",
                             "RefreshControls", "RefreshControls"});
  EXPECT_EQ(window.calls, calls);
  EXPECT_EQ(window.messages, std::vector<Message>{});

  EXPECT_EQ(state.scene.path, last);
  EXPECT_EQ(state.scene.loaded, "YES");
  EXPECT_EQ(state.fields.startLocation, "<10.0000,0.0000,0.0000>");
  EXPECT_EQ(state.fields.startLookAt, "<0.0000,0.0000,1.0000>");
  EXPECT_EQ(state.fields.angleStart, "<0.0000,90.0000,0.0000>");
  EXPECT_EQ(state.fields.seriesPrefix, "");
  EXPECT_EQ(state.fields.frameCount, "10");  // kept for the next move
  EXPECT_EQ(state.fields.stopLocation, "");
  EXPECT_EQ(state.frameCounter, 0);
  EXPECT_EQ(state.acceptedStopLocation, "<10,0,0>");  // the reset keeps the accepted texts
  EXPECT_EQ(state.acceptedStopAngle, "<0,90,0>");
}

TEST_F(SeriesTest, OneFrameStandsAtTheStop) {
  Prepare(kEdgeScene, "1");
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(
      ReadFile(folder / "f000000.pov"),
      "camera { location <10.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,90.0000,0.0000> }");
  EXPECT_EQ(FilesInFolder(), Names({"scene.pov", "f000000.pov"}));
}

TEST_F(SeriesTest, StartEqualToStopGivesTheSameFrameEveryTime) {
  Prepare("location <1,2,3> look_at <4,5,6> cam_angle <7,8,9>", "3", {"<1,2,3>", "<4,5,6>", "<7,8,9>"});
  ASSERT_TRUE(WriteSeries(state, window));
  for (const char* name : {"f000000.pov", "f000001.pov", "f000002.pov"}) {
    EXPECT_EQ(ReadFile(folder / name),
              "location <1.0000,2.0000,3.0000> look_at <4.0000,5.0000,6.0000> "
              "rotate <7.0000,8.0000,9.0000>")
        << name;
  }
}

struct CheckCase {
  void (*breakInput)(CameraState&);
  Message message;
};

// Breaking check k and every check after it must show check k's message:
// the checks run in this order and stop at the first failure.
TEST_F(SeriesTest, ChecksRunInOrderAndStopAtTheFirstFailure) {
  const std::vector<CheckCase> checks = {
      {[](CameraState& s) { s.scene.loaded = "NO"; },
       {"You must first load a file", "No File Error", MessageKind::OkWarning}},
      {[](CameraState& s) { s.fields.frameCount = ""; },
       {"You must first give a number of steps.", "Missing Steps", MessageKind::OkWarning}},
      {[](CameraState& s) { s.fields.seriesPrefix = ""; },
       {"You must first enter a Series Prefix", "Missing Prefix", MessageKind::OkWarning}},
      {[](CameraState& s) { s.fields.startLocation = ""; },
       {"You must first open a .pov file", "File Not Loaded or Invalid Data", MessageKind::OkWarning}},
      {[](CameraState& s) { s.fields.stopLocation = ""; },
       {"You must first enter an ending camera location\n<x,y,z>", "Missing Location", MessageKind::OkWarning}},
      {[](CameraState& s) { s.fields.startLookAt = ""; },
       {"You must first open a .pov scene file", "File Not Loaded or Invalid Data", MessageKind::OkWarning}},
      {[](CameraState& s) { s.fields.stopLookAt = ""; },
       {"You must first enter an ending\nlook at position\n<x,y,z>", "Missing Ending Position",
        MessageKind::OkWarning}},
      {[](CameraState& s) { s.acceptedStopAngle = ""; },
       {"You must first enter an ending camera angle\n<x,y,z>", "Missing Angle", MessageKind::OkWarning}},
  };
  Prepare(kEdgeScene);
  const CameraState ready = state;
  for (std::size_t first = 0; first < checks.size(); ++first) {
    state = ready;
    window.Clear();
    for (std::size_t k = first; k < checks.size(); ++k) checks[k].breakInput(state);
    EXPECT_FALSE(CheckSeriesInputs(state, window));
    EXPECT_FALSE(WriteSeries(state, window));
    EXPECT_EQ(window.messages, (std::vector<Message>{checks[first].message, checks[first].message}));
    EXPECT_EQ(window.calls.size(), 2u) << "nothing but the message";
  }
  EXPECT_EQ(FilesInFolder(), Names({"scene.pov"}));
}

TEST_F(SeriesTest, FrameCountsOutsideOneToInt32StopBeforeAnyFile) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"0", "Step Size needs to be larger than 0"},
      {"-3", "Step Size needs to be larger than 0"},
      {"abc", "Step Size needs to be larger than 0"},
      {"2147483648", "Too many frames"},
      {"9899999901", "Too many frames"},
      {"999999999999999999999999", "Too many frames"},
  };
  for (const auto& [frames, text] : cases) {
    Prepare(kEdgeScene, frames);
    EXPECT_FALSE(WriteSeries(state, window)) << frames;
    EXPECT_EQ(window.messages, (std::vector<Message>{{text, "Step Size Error", MessageKind::OkWarning}})) << frames;
    EXPECT_EQ(FilesInFolder(), Names({"scene.pov"})) << frames;
  }
}

TEST_F(SeriesTest, FrameNumbersOfSevenDigitsAreWrittenInFull) {
  Prepare("location <0,0,0> look_at <0,0,1> cam_angle <0,0,0>", "1000001");
  ASSERT_TRUE(WriteSeriesFromFrame(state, window, 999999));
  EXPECT_EQ(FilesInFolder(), Names({"scene.pov", "f999999.pov", "f1000000.pov"}));
  EXPECT_EQ(state.scene.path, (folder / "f1000000.pov"));
}

// (A folder below a file cannot be made.)
TEST_F(SeriesTest, APrefixInAFolderThatCannotBeMadeCannotBeOpened) {
  Prepare(kEdgeScene);
  folder.Write("file", "");
  state.fields.seriesPrefix = (folder / "file/missing/f");
  EXPECT_FALSE(WriteSeries(state, window));
  const std::string name = (folder / "file/missing/f000000.pov");
  EXPECT_EQ(window.messages, (std::vector<Message>{{"Cannot open: " + name, "File Open Error", MessageKind::Ok}}));
  EXPECT_EQ(window.calls.back(), "ShowMessage File Open Error");  // no reload, progress left as it was
  EXPECT_EQ(state.frameCounter, 1);
  EXPECT_EQ(state.scene.path, (folder / "scene.pov"));
}

// A series into folders that do not exist makes them, and names the
// scene's own include files from there; its camera moves as beside the
// scene.
TEST_F(SeriesTest, MakesMissingFoldersAndFindsTheScenesIncludesFromThere) {
  folder.Write("mycolors.inc", "#declare MyRed = rgb <1,0,0>;\n");
  Prepare(std::string("#include \"mycolors.inc\"\n") + kEdgeScene, "2");
  state.fields.seriesPrefix = (folder / "out/frames/f");
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "out/frames/f000001.pov"),
            "#include \"../../mycolors.inc\"\ncamera { location <10.0000,0.0000,0.0000> "
            "look_at <0.0000,0.0000,1.0000> rotate <0.0000,90.0000,0.0000> }");
}

// f000003.pov is /dev/full: the fourth frame cannot be written.
TEST_F(SeriesTest, AFailedWriteEndsTheRunAndTheNextRunStartsAtFrameZero) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "/dev/full is not there to fail a write";
  Prepare(kEdgeScene);
  std::filesystem::create_symlink("/dev/full", (folder / "f000003.pov"));
  EXPECT_FALSE(WriteSeries(state, window));
  const std::string name = (folder / "f000003.pov");
  EXPECT_EQ(window.messages, (std::vector<Message>{{"Cannot write: " + name, "File Open Error", MessageKind::Ok}}));
  EXPECT_EQ(window.calls.back(), "ShowMessage File Open Error");
  EXPECT_EQ(state.frameCounter, 4);
  EXPECT_EQ(state.scene.path, (folder / "scene.pov"));
  EXPECT_EQ(FilesInFolder(), Names({"scene.pov", "f000000.pov", "f000001.pov", "f000002.pov", "f000003.pov"}));

  std::filesystem::remove(name);
  window.Clear();
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "f000000.pov"),
            "camera { location <1.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,9.0000,0.0000> }");
  EXPECT_EQ(ReadFile(folder / "f000003.pov"),
            "camera { location <4.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,36.0000,0.0000> }");
  EXPECT_EQ(state.scene.path, (folder / "f000009.pov"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "f000010.pov")));
}

// Everything outside the three spans passes byte for byte: case, comments,
// CR LF line ends, other bytes, a text bigger than 25,000 bytes; a keyword
// inside a longer word or after "//" is not a span.
TEST_F(SeriesTest, TextOutsideTheSpansIsCopiedByteForByte) {
  const std::string head = "// " + std::string(30000, 'w') +
                           "\r\n// Camera location <9,9,9> in a comment\r\n"
                           "#declare cam_location = <5,5,5>;\r\nCamera {\r\n\t";
  const std::string tail = "\r\n}\r\nsphere { <0,0,0>, 1 } // Location \x01\xff\r\n";
  Prepare(head + "LOCATION  // start\r\n\t  <0, 2, -10>\r\n\tLook_At <0,0,0> CAM_ANGLE <0,0,0>" + tail, "2",
          {"<0,2,0>", "<0,0,0>", "<0,0,10>"});
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "f000000.pov"),
            head +
                "location <0.0000,2.0000,-5.0000>\r\n\tlook_at <0.0000,0.0000,0.0000> rotate <0.0000,0.0000,5.0000>" +
                tail);
}

// A scene without an angle moves only location and look_at; a stop angle
// typed for it is refused, as that scene has no angle to move.
TEST_F(SeriesTest, ASceneWithoutTheAngleMarkerMovesOnlyLocationAndLookAt) {
  Prepare("camera { location <0,0,0> look_at <0,0,1> }", "2", {"<2,0,0>", "<0,0,3>", ""});
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "f000000.pov"),
            "camera { location <1.0000,0.0000,0.0000> look_at <0.0000,0.0000,2.0000> }");
  EXPECT_EQ(ReadFile(folder / "f000001.pov"),
            "camera { location <2.0000,0.0000,0.0000> look_at <0.0000,0.0000,3.0000> }");
  std::filesystem::remove_all(folder.path().string());
  std::filesystem::create_directory(folder.path().string());
  Prepare("camera { location <0,0,0> look_at <0,0,1> }", "2", {"<2,0,0>", "<0,0,3>", "<0,90,0>"});
  EXPECT_FALSE(WriteSeries(state, window));
  EXPECT_EQ(window.messages, (std::vector<Message>{{"Error looking for cam_angle.", "Parse Error", MessageKind::Ok}}));
  EXPECT_EQ(FilesInFolder(), Names({"scene.pov"}));
}

TEST_F(SeriesTest, SpansOutOfOrderStopBeforeAnyFile) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"look_at <0,0,1> location <0,0,0> cam_angle <0,0,0>", "look_at"},
      {"look_at <1,1,1> location <0,0,0> look_at <0,0,1> cam_angle <0,0,0>", "look_at"},
      {"location <0,0,0> cam_angle <0,0,0> look_at <0,0,1>", "cam_angle"},
      {"location <0,0, cam_angle <0,0,0> look_at <0,0,1>", "cam_angle"},
  };
  for (const auto& [scene, keyword] : cases) {
    Prepare(scene);
    EXPECT_FALSE(WriteSeries(state, window)) << scene;
    const std::string text = "Error looking for " + std::string(keyword) + ".";
    EXPECT_EQ(window.messages, (std::vector<Message>{{text, "Parse Error", MessageKind::Ok}})) << scene;
    EXPECT_EQ(FilesInFolder(), Names({"scene.pov"})) << scene;
  }
}

TEST_F(SeriesTest, TheSeriesNeverOverwritesTheLoadedScene) {
  struct Case {
    std::string prefix;
    const char* frames;
    bool clash;
  };
  const std::vector<Case> cases = {
      {(folder / "f"), "10", true},
      {folder.path().string() + "/./f", "4", true},
      {(folder / "f"), "3", false},  // f000000..f000002 leave f000003 alone
      {(folder / "g"), "10", false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder.path().string());
    std::filesystem::create_directory(folder.path().string());
    Prepare(kEdgeScene, c.frames, {}, "f000003.pov");
    state.fields.seriesPrefix = c.prefix;
    const bool written = WriteSeries(state, window);
    EXPECT_EQ(written, !c.clash) << c.prefix << " " << c.frames;
    if (c.clash) {
      const std::string text = "Cannot overwrite the open scene: " + c.prefix + "000003.pov";
      EXPECT_EQ(window.messages, (std::vector<Message>{{text, "File Open Error", MessageKind::Ok}}));
      EXPECT_EQ(FilesInFolder(), Names({"f000003.pov"}));
      EXPECT_EQ(ReadFile(folder / "f000003.pov"), kEdgeScene);
    }
  }
}

// The scene opened under a name that is not a frame name, while a frame
// name of the series is the same file: a symbolic link or a hard link.
TEST_F(SeriesTest, AFrameThatIsTheSceneUnderAnotherNameIsRefusedBeforeAnyFrame) {
  struct Case {
    const char* name;
    void (*link)(const std::string& target, const std::string& link);
  };
  const Case cases[] = {
      {"symbolic link",
       [](const std::string& target, const std::string& link) { std::filesystem::create_symlink(target, link); }},
      {"hard link",
       [](const std::string& target, const std::string& link) { std::filesystem::create_hard_link(target, link); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder.path().string());
    std::filesystem::create_directory(folder.path().string());
    folder.Write("take000002.pov", kEdgeScene);
    c.link((folder / "take000002.pov"), (folder / "scene.pov"));
    LoadScene(state, window, (folder / "scene.pov"));
    state.fields.stopLocation = "<10,0,0>";
    state.fields.stopLookAt = "<0,0,1>";
    state.fields.angleStop = "<0,90,0>";
    for (StopField field : {StopField::Location, StopField::LookAt, StopField::Angle}) {
      AcceptStopField(state, window, field);
    }
    state.fields.frameCount = "10";
    state.fields.seriesPrefix = (folder / "take");
    window.Clear();

    EXPECT_FALSE(WriteSeries(state, window));
    const std::string text = "Cannot overwrite the open scene: " + (folder / "take000002.pov");
    EXPECT_EQ(window.messages, (std::vector<Message>{{text, "File Open Error", MessageKind::Ok}}));
    EXPECT_EQ(FilesInFolder(), Names({"scene.pov", "take000002.pov"}));
    EXPECT_EQ(ReadFile(folder / "take000002.pov"), kEdgeScene);
  }
}

// A FIFO without a reader and a socket where a frame goes are refused as a
// frame that cannot be created, at once; the frames before them stay.
TEST_F(SeriesTest, AFifoOrSocketAsAFrameIsRefusedWithoutWaiting) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "socket");
    std::filesystem::remove_all(folder.path().string());
    std::filesystem::create_directory(folder.path().string());
    Prepare(kEdgeScene);
    const std::string name = (folder / "f000002.pov");
    int socketFd = -1;
    if (fifo) {
      ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
    } else {
      socketFd = suite::test_files::MakeSocketFile(name);
      ASSERT_GE(socketFd, 0);
    }
    EXPECT_FALSE(WriteSeries(state, window));
    EXPECT_EQ(window.messages, (std::vector<Message>{{"Cannot open: " + name, "File Open Error", MessageKind::Ok}}));
    EXPECT_EQ(FilesInFolder(), Names({"scene.pov", "f000000.pov", "f000001.pov", "f000002.pov"}));
    if (socketFd >= 0) close(socketFd);
  }
}

// A disk that fills up in the middle of a frame: the frame is removed, the
// ones before it stay. The file size limit stands in for the full disk, in a
// child process so that the limit ends with it.
TEST_F(SeriesTest, AFrameNotWrittenWholeIsRemoved) {
  const std::string tail(3000, ' ');
  Prepare(std::string(kEdgeScene) + tail);  // frames of 3,000 bytes and some
  const int status = suite::test_process::RunInChild([&] {
    suite::test_process::LimitFileSize(2048);
    const bool written = WriteSeries(state, window);
    const bool said = window.messages == std::vector<Message>{{"Cannot write: " + (folder / "f000000.pov"),
                                                               "File Open Error", MessageKind::Ok}};
    return !written && said ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "the run did not fail with \"Cannot write: \"";
  EXPECT_EQ(FilesInFolder(), Names({"scene.pov"}));
}

// A scene whose lines end in a lone CR: a "//" comment ends at its CR, so
// the camera after it is found, and every byte outside the spans is kept.
TEST_F(SeriesTest, LinesEndingInALoneCrAreLines) {
  Prepare("// camera\rcamera {\r  location <0,0,0> // start\r  look_at <0,0,1>\r  cam_angle <0,0,0>\r}\r", "1");
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "f000000.pov"),
            "// camera\rcamera {\r  location <10.0000,0.0000,0.0000> // start\r  look_at <0.0000,0.0000,1.0000>\r"
            "  rotate <0.0000,90.0000,0.0000>\r}\r");
}

// The camera's line in a frame written from kMoveScene.
std::string MoveFrame(const std::string& location, const std::string& lookAt, const std::string& angle) {
  return "camera { location <" + location + "> look_at <" + lookAt + "> rotate <" + angle + "> }";
}

constexpr const char* kMoveScene = "camera { location <0,0,-10> look_at <0,0,0> cam_angle <0,0,0> }";
const Stops kMoveStops{"<20,4,0>", "<0,4,0>", "<0,90,0>"};

struct SeriesMoveCase {
  const char* acceleration;
  bool rotate, loop;
  const char* frames;
  std::vector<std::pair<const char*, std::string>> files;  // name and whole text
};

// The controls through the window's fields, four frames or two, against
// positions worked out by hand (see camera_path_test.cpp for the curves).
TEST_F(SeriesTest, AccelerationRotateAndLoopPlaceEveryFrame) {
  const std::string atStop = MoveFrame("20.0000,4.0000,0.0000", "0.0000,4.0000,0.0000", "0.0000,90.0000,0.0000");
  const std::string atStart = MoveFrame("0.0000,0.0000,-10.0000", "0.0000,0.0000,0.0000", "0.0000,0.0000,0.0000");
  const std::string quarter = MoveFrame("5.0000,1.0000,-7.5000", "0.0000,1.0000,0.0000", "0.0000,22.5000,0.0000");
  const std::string half = MoveFrame("10.0000,2.0000,-5.0000", "0.0000,2.0000,0.0000", "0.0000,45.0000,0.0000");
  const std::vector<SeriesMoveCase> cases = {
      {"30", false, false, "4", {{"f000001.pov", quarter}, {"f000003.pov", atStop}}},
      {"-30",
       false,
       false,
       "4",
       {{"f000001.pov", MoveFrame("15.0000,3.0000,-2.5000", "0.0000,3.0000,0.0000", "0.0000,67.5000,0.0000")},
        {"f000003.pov", atStop}}},
      {"45", false, false, "4", {{"f000001.pov", quarter}}},  // the trackbar's end, 30
      {"0",
       false,
       true,
       "4",
       {{"f000000.pov", half}, {"f000001.pov", atStop}, {"f000002.pov", half}, {"f000003.pov", atStart}}},
      {"30", false, true, "4", {{"f000000.pov", quarter}, {"f000001.pov", atStop}, {"f000003.pov", atStart}}},
      // 15·√½ = 10.6066: radius 15 at 45° about the target halfway up.
      {"0",
       true,
       false,
       "2",
       {{"f000000.pov", MoveFrame("10.6066,2.0000,-10.6066", "0.0000,2.0000,0.0000", "0.0000,45.0000,0.0000")},
        {"f000001.pov", atStop}}},
      // Loop 0.5 eased to 0.25: radius 12.5 turned 22.5°, (4.7835, -11.5485).
      {"30",
       true,
       true,
       "4",
       {{"f000000.pov", MoveFrame("4.7835,1.0000,-11.5485", "0.0000,1.0000,0.0000", "0.0000,22.5000,0.0000")},
        {"f000001.pov", atStop},
        {"f000003.pov", atStart}}},
  };
  for (const SeriesMoveCase& c : cases) {
    std::filesystem::remove_all(folder.path().string());
    std::filesystem::create_directory(folder.path().string());
    Prepare(kMoveScene, c.frames, kMoveStops);
    state.fields.acceleration = c.acceleration;
    state.fields.rotate = c.rotate;
    state.fields.loop = c.loop;
    const std::string what =
        std::string("acceleration ") + c.acceleration + (c.rotate ? " rotate" : "") + (c.loop ? " loop" : "");
    ASSERT_TRUE(WriteSeries(state, window)) << what;
    EXPECT_EQ(window.messages, std::vector<Message>{}) << what;
    for (const auto& [name, text] : c.files) EXPECT_EQ(ReadFile(folder / name), text) << what << ": " << name;
  }
}

// Without the controls the frames are today's accumulated steps, which can
// differ from the exact fraction in the last printed digit: six steps of
// 0.000025 add up to a little more than 0.00015 and print as 0.0002. A move
// with any control lands exactly on the stop, which prints as 0.0001.
TEST_F(SeriesTest, WithoutTheControlsTheStepsAccumulateAsBefore) {
  const Stops stops{"<0.00015,0,0>", "<0,0,1>", "<0,0,0>"};
  for (const char* acceleration : {"", "0", "-0", "+0", "abc", "0.9"}) {
    Prepare(kEdgeScene, "6", stops);
    state.fields.acceleration = acceleration;
    ASSERT_TRUE(WriteSeries(state, window)) << acceleration;
    EXPECT_EQ(ReadFile(folder / "f000005.pov"),
              "camera { location <0.0002,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> "
              "rotate <0.0000,0.0000,0.0000> }")
        << "acceleration '" << acceleration << "'";
  }
  Prepare(kEdgeScene, "6", stops);
  state.fields.acceleration = "1";
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "f000005.pov"),
            "camera { location <0.0001,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,0.0000,0.0000> }");
}

TEST_F(SeriesTest, RotateRefusesACameraStandingOnItsLookAtPoint) {
  struct ZeroCase {
    const char* scene;
    Stops stops;
    const char* text;
  };
  const std::vector<ZeroCase> cases = {
      {"camera { location <1,2,3> look_at <1,2,3> cam_angle <0,0,0> }", kMoveStops,
       "Rotate needs the camera away from the point it looks at, but the start location is the start look_at point."},
      {kMoveScene,
       {"<0,4,0>", "<0,4,0>", "<0,90,0>"},
       "Rotate needs the camera away from the point it looks at, but the stop location is the stop look_at point."},
  };
  for (const ZeroCase& c : cases) {
    Prepare(c.scene, "4", c.stops);
    state.fields.rotate = true;
    EXPECT_FALSE(WriteSeries(state, window)) << c.scene;
    EXPECT_EQ(window.messages, (std::vector<Message>{{c.text, "Rotate Error", MessageKind::OkWarning}}));
    EXPECT_EQ(FilesInFolder(), Names({"scene.pov"})) << c.scene;
    EXPECT_EQ(state.scene.path, (folder / "scene.pov"));
  }
  Prepare(cases[0].scene, "4", cases[0].stops);  // the same camera moves in a straight line
  EXPECT_TRUE(WriteSeries(state, window));
}

// A written frame opened again is the start of the next move: its rotate is
// the start angle, a stop angle moves it, an empty one leaves it as it is.
TEST_F(SeriesTest, AWrittenFrameStartsTheNextMove) {
  Prepare(kEdgeScene, "2");
  ASSERT_TRUE(WriteSeries(state, window));
  ASSERT_EQ(state.scene.path, (folder / "f000001.pov"));
  const std::string lastFrame = ReadFile(folder / "f000001.pov");

  // The window after the reload: the frame loaded, the new stops typed.
  const auto continueTo = [&](const Stops& stops, const char* prefix) {
    LoadScene(state, window, (folder / "f000001.pov"));
    EXPECT_EQ(window.messages, std::vector<Message>{}) << "the frame has all three values";
    EXPECT_EQ(state.fields.angleStart, "<0.0000,90.0000,0.0000>");
    state.fields.stopLocation = stops.location;
    state.fields.stopLookAt = stops.lookAt;
    state.fields.angleStop = stops.angle;
    for (StopField field : {StopField::Location, StopField::LookAt, StopField::Angle}) {
      AcceptStopField(state, window, field);
    }
    state.fields.frameCount = "2";
    state.fields.seriesPrefix = (folder / prefix);
    window.Clear();
    EXPECT_TRUE(WriteSeries(state, window)) << prefix;
    EXPECT_EQ(window.messages, std::vector<Message>{}) << prefix;
  };
  continueTo({"<10,0,4>", "<0,0,1>", "<0,0,0>"}, "g");
  EXPECT_EQ(
      ReadFile(folder / "g000000.pov"),
      "camera { location <10.0000,0.0000,2.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,45.0000,0.0000> }");
  EXPECT_EQ(ReadFile(folder / "g000001.pov"),
            "camera { location <10.0000,0.0000,4.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,0.0000,0.0000> }");

  continueTo({"<10,0,4>", "<0,0,1>", ""}, "h");
  EXPECT_EQ(ReadFile(folder / "f000001.pov"), lastFrame);
  EXPECT_EQ(
      ReadFile(folder / "h000000.pov"),
      "camera { location <10.0000,0.0000,2.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,90.0000,0.0000> }");
  EXPECT_EQ(state.fields.angleStart, "<0.0000,90.0000,0.0000>");  // h000001's rotate, as written
}

// A scene with neither a marker nor its camera's rotate moves location and
// look_at; Open says it found no marker, the reload after the run does not.
TEST_F(SeriesTest, ASceneWithoutAnAngleEndsItsRunSilently) {
  Prepare("camera { location <0,0,0> look_at <0,0,1> } sphere { 0, 1 rotate <0,90,0> }", "2",
          {"<2,0,0>", "<0,0,3>", ""});
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(
      ReadFile(folder / "f000001.pov"),
      "camera { location <2.0000,0.0000,0.0000> look_at <0.0000,0.0000,3.0000> } sphere { 0, 1 rotate <0,90,0> }");
  EXPECT_EQ(window.messages, std::vector<Message>{});
  EXPECT_EQ(state.scene.path, (folder / "f000001.pov"));
  EXPECT_EQ(state.fields.angleStart, "");
}

// What vistrel cannot move is refused before anything is written, with the
// reason: a keyword without its vector (told on Open, then the run finds no
// start), or a start or stop that is not plain numbers.
TEST_F(SeriesTest, ACameraThatIsNotPlainNumbersIsRefusedBeforeAnyFile) {
  struct Case {
    const char* scene;
    Stops stops;
    Message refusal;
  };
  const auto plain = [](const std::string& keyword, const std::string& text) {
    return Message{
        "The camera's " + keyword + " holds " + text + ", which vistrel cannot move; write it as plain numbers.",
        "Parse Error", MessageKind::Ok};
  };
  const auto unread = [](const std::string& keyword, const std::string& text, const std::string& reason) {
    return Message{"The camera's " + keyword + " holds " + text + ", which vistrel cannot move: " + reason + ".",
                   "Parse Error", MessageKind::Ok};
  };
  const Message noLocation{"You must first open a .pov file", "File Not Loaded or Invalid Data",
                           MessageKind::OkWarning};
  const Message noLookAt{"You must first open a .pov scene file", "File Not Loaded or Invalid Data",
                         MessageKind::OkWarning};
  const std::vector<Case> cases = {
      {"camera { location CamLoc look_at <0,0,1> cam_angle <0,0,0> }\nlight_source { <1,1,1> }", {}, noLocation},
      {"camera { location <0,0,0> look_at 0*clock cam_angle <0,0,0> }\nlight_source { <1,1,1> }", {}, noLookAt},
      {"camera { location <2, 12-clock, -10+2> look_at <0,0,1> cam_angle <0,0,0> }",
       {},
       unread("location", "<2, 12-clock, -10+2>", "clock is no number, vector or name #declared earlier in the scene")},
      {"camera { location <0,0,0> look_at <Col6, -3, -350> cam_angle <0,0,0> }",
       {},
       unread("look_at", "<Col6, -3, -350>", "Col6 is no number, vector or name #declared earlier in the scene")},
      {"camera { location <0,0,0> look_at <0,0,1> cam_angle <0 -1 0> }", {}, plain("cam_angle", "<0 -1 0>")},
      {"camera { location <0,0> look_at <0,0,1> cam_angle <0,0,0> }",
       {},
       unread("location", "<0,0>", "a vector vistrel reads has three components: <0,0>")},
      // A vector followed by an operator is part of the expression.
      {"camera { location <1,1,-1> * Unit look_at <0,0,1> cam_angle <0,0,0> }",
       {},
       unread("location", "<1,1,-1> * Unit", "Unit is no number, vector or name #declared earlier in the scene")},
      {kEdgeScene, {"<a,2,3>", "<0,0,1>", "<0,90,0>"}, plain("location", "<a,2,3>")},
      {kEdgeScene, {"<10,0,0>", "<1,2,3,4>", "<0,90,0>"}, plain("look_at", "<1,2,3,4>")},
      {kEdgeScene, {"<10,0,0>", "<0,0,1>", "<0,2*x,0>"}, plain("cam_angle", "<0,2*x,0>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Prepare(c.scene, "10", c.stops);
    EXPECT_FALSE(WriteSeries(state, window));
    EXPECT_EQ(window.messages, (std::vector<Message>{c.refusal}));
    EXPECT_EQ(FilesInFolder(), Names({"scene.pov"}));
  }
}

// Blank-separated components are read as POV-Ray reads them, and a move
// between them writes the numbers the scene holds.
TEST_F(SeriesTest, ComponentsSeparatedByBlanksAreRead) {
  Prepare("camera { location <0 1 5> look_at <0, 1 0> cam_angle <0\n0\n0> }", "2", {"<2,1,5>", "<0,1,2>", "<0,10,0>"});
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "f000000.pov"),
            "camera { location <1.0000,1.0000,5.0000> look_at <0.0000,1.0000,1.0000> rotate <0.0000,5.0000,0.0000> }");
}

// A file where the frame after the last one would be is left from an
// earlier, longer series: the run says so once its frames are written, and
// leaves that file alone. A link to nothing is such a file too.
TEST_F(SeriesTest, FramesLeftFromALongerSeriesAreNoted) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to nothing" : "a file");
    std::filesystem::remove_all(folder.path().string());
    std::filesystem::create_directory(folder.path().string());
    Prepare(kEdgeScene, "3");
    if (link) {
      std::filesystem::create_symlink((folder / "gone.tga"), (folder / "f000003.pov"));
    } else {
      folder.Write("f000003.pov", "left over");
    }
    ASSERT_TRUE(WriteSeries(state, window));
    EXPECT_EQ(window.messages, (std::vector<Message>{{"Frames of an earlier series follow " + (folder / "f000002.pov") +
                                                          "; reeljoin --frames 3 joins only this one.",
                                                      "Series", MessageKind::OkInformation}}));
    if (!link) {
      EXPECT_EQ(ReadFile(folder / "f000003.pov"), "left over");
    }
  }
  // Without a file after the last frame, nothing is said.
  Prepare(kEdgeScene, "4");
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(window.messages, std::vector<Message>{});
}

// A camera written as an expression moves from its value; the frames write
// it as plain numbers in its place and leave every other byte as it was.
TEST_F(SeriesTest, AnExpressionCameraIsWrittenAsPlainNumbersInItsPlace) {
  const std::string head = "#declare Unit = 2;\n#declare Aim = 4*y;\n";
  Prepare(head + "camera { location <1,1,0> * Unit - 30 * z look_at Aim cam_angle <0,0,0> } // <1,1,0> * Unit", "2",
          {"<2,2,-30>", "<0,4,0>", "<0,0,0>"});
  ASSERT_TRUE(WriteSeries(state, window));
  const std::string frame = head +
                            "camera { location <2.0000,2.0000,-30.0000> look_at <0.0000,4.0000,0.0000> "
                            "rotate <0.0000,0.0000,0.0000> } // <1,1,0> * Unit";
  EXPECT_EQ(ReadFile(folder / "f000000.pov"), frame);
  EXPECT_EQ(ReadFile(folder / "f000001.pov"), frame);
  // The orbit takes the camera 30 units from its target, as the scene has it.
  Prepare(head + "camera { location <1,1,0> * Unit - 30 * z look_at Aim cam_angle <0,0,0> }", "2",
          {"<30,2,0>", "<0,4,0>", "<0,0,0>"});
  state.fields.rotate = true;
  EXPECT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(window.messages, std::vector<Message>{});
}

// A scene's numbers that need more than 4 decimals are written with the
// digits they need, so stop = start leaves the camera where it was.
TEST_F(SeriesTest, StartNumbersKeepTheirDigits) {
  Prepare("camera { location <0.00031, 0.00025, -0.00125> look_at <0, 0, -5.515190> cam_angle <0,0,0> }", "2",
          {"<0.00031, 0.00025, -0.00125>", "<0, 0, -5.515190>", "<0,0,0>"});
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "f000001.pov"),
            "camera { location <0.00031,0.00025,-0.00125> look_at <0.00000,0.00000,-5.51519> "
            "rotate <0.0000,0.0000,0.0000> }");
}

// A camera without a look_at looks along its direction: a move takes its
// location along and leaves the rest; a stop look_at or an orbit for it is
// refused, as it has no point to look at.
TEST_F(SeriesTest, ACameraWithoutLookAtMovesItsLocationOnly) {
  const std::string scene = "camera { location <0,0,-10> direction z angle 40 cam_angle <0,0,0> }";
  Prepare(scene, "2", {"<2,0,-10>", "", "<0,0,0>"});
  EXPECT_EQ(window.messages, std::vector<Message>{});
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "f000000.pov"),
            "camera { location <1.0000,0.0000,-10.0000> direction z angle 40 rotate <0.0000,0.0000,0.0000> }");
  for (const bool orbit : {false, true}) {
    std::filesystem::remove_all(folder.path().string());
    std::filesystem::create_directory(folder.path().string());
    Prepare(scene, "2", {"<2,0,-10>", orbit ? "" : "<0,0,1>", "<0,0,0>"});
    state.fields.rotate = orbit;
    EXPECT_FALSE(WriteSeries(state, window));
    EXPECT_EQ(window.messages, (std::vector<Message>{{"Error looking for look_at.", "Parse Error", MessageKind::Ok}}));
    EXPECT_EQ(FilesInFolder(), Names({"scene.pov"}));
  }
}

// Velocity: the location path's length over the velocity, times FPS,
// rounded (worked out by hand: a 3-4-5 line, a quarter circle of radius 10).
TEST_F(SeriesTest, VelocityGivesTheFrameCountFromThePathLength) {
  struct Case {
    const char* scene;
    Stops stops;
    const char* velocity;
    const char* fps;
    bool rotate;
    std::optional<std::string> frames;
  };
  const char* line = "camera { location <0,0,0> look_at <0,0,1> cam_angle <0,0,0> }";
  const char* quarter = "camera { location <10,0,0> look_at <0,0,0> cam_angle <0,0,0> }";
  const std::vector<Case> cases = {
      {line, {"<3,4,0>", "<0,0,1>", "<0,0,0>"}, "2", "24", false, "60"},                     // 5 / 2 x 24
      {line, {"<3,4,0>", "<0,0,1>", "<0,0,0>"}, "2.5", "29.97", false, "60"},                // 59.94
      {line, {"<3,4,0>", "<0,0,1>", "<0,0,0>"}, "0.3", "1", false, "17"},                    // 16.67
      {quarter, {"<0,0,10>", "<0,0,0>", "<0,0,0>"}, "3.14159265358979", "10", true, "50"},   // 5 pi / pi x 10
      {quarter, {"<0,0,10>", "<0,0,0>", "<0,0,0>"}, "3.14159265358979", "10", false, "45"},  // 14.142 / pi x 10
      {line, {"<3,4,0>", "<0,0,1>", "<0,0,0>"}, "", "24", false, std::nullopt},
      {line, {"<3,4,0>", "<0,0,1>", "<0,0,0>"}, "0", "24", false, std::nullopt},
      {line, {"<3,4,0>", "<0,0,1>", "<0,0,0>"}, "-2", "24", false, std::nullopt},
      {line, {"<3,4,0>", "<0,0,1>", "<0,0,0>"}, "2", "", false, std::nullopt},
      {line, {"", "<0,0,1>", "<0,0,0>"}, "2", "24", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " v " + c.velocity + " fps " + c.fps);
    Prepare(c.scene, "", c.stops);
    state.fields.velocity = c.velocity;
    state.fields.fps = c.fps;
    state.fields.rotate = c.rotate;
    EXPECT_EQ(VelocityFrameCount(state), c.frames);
  }
}

// A focal point moves with the camera towards its stop, wherever it stands
// in the camera; without a stop it stays as the scene has it, and a stop for
// a camera without one is refused.
TEST_F(SeriesTest, AFocalPointMovesWithTheCamera) {
  const Stops stops{"<10,0,0>", "<0,0,1>", "<0,90,0>"};
  Prepare("camera { focal_point 2*y location <0,0,0> look_at <0,0,1> aperture 0.4 cam_angle <0,0,0> }", "2", stops);
  EXPECT_EQ(state.scene.startFocalPoint, "<0,2,0>");
  state.fields.focalPoint = "<4,0,2>";
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "f000000.pov"),
            "camera { focal_point <2.0000,1.0000,1.0000> location <5.0000,0.0000,0.0000> look_at "
            "<0.0000,0.0000,1.0000> aperture 0.4 rotate <0.0000,45.0000,0.0000> }");
  EXPECT_EQ(ReadFile(folder / "f000001.pov"),
            "camera { focal_point <4.0000,0.0000,2.0000> location <10.0000,0.0000,0.0000> look_at "
            "<0.0000,0.0000,1.0000> aperture 0.4 rotate <0.0000,90.0000,0.0000> }");
  EXPECT_EQ(state.scene.startFocalPoint, "<4.0000,0.0000,2.0000>");

  Prepare("camera { location <0,0,0> look_at <0,0,1> focal_point <0,0,5> cam_angle <0,0,0> }", "2", stops);
  state.fields.focalPoint = "";
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(ReadFile(folder / "f000001.pov"),
            "camera { location <10.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> focal_point <0,0,5> "
            "rotate <0.0000,90.0000,0.0000> }");

  std::filesystem::remove_all(folder.path().string());
  std::filesystem::create_directory(folder.path().string());
  Prepare(kEdgeScene, "2", stops);
  EXPECT_EQ(state.scene.startFocalPoint, "");
  state.fields.focalPoint = "<1,2,3>";
  EXPECT_FALSE(WriteSeries(state, window));
  EXPECT_EQ(window.messages,
            (std::vector<Message>{{"Error looking for focal_point.", "Parse Error", MessageKind::Ok}}));
  EXPECT_EQ(FilesInFolder(), Names({"scene.pov"}));
}

}  // namespace
}  // namespace vistrel
