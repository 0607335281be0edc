// The scanner: keyword search, Vector texts, number texts, LoadScene and the
// stop-field check.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "recording_window.h"
#include "suite/testing/test_files.h"
#include "vistrel/keyword_search.h"
#include "vistrel/scene.h"
#include "vistrel/series.h"
#include "vistrel/state.h"
#include "vistrel/vector_text.h"

namespace vistrel {
namespace {

using suite::test_files::ReadFile;
using suite::test_files::TempDir;
using testing::Message;
using testing::RecordingWindow;

// Checks how a POV-Ray scene text is searched, how vector and number texts are read, and how a
// scene file fills the CameraState behind the window. The tests of free functions pass text
// straight in, largely from tables of input and expected result. The LoadSceneTest tests write a
// real file, run LoadScene on it, then compare the state and the calls that a RecordingWindow
// noted. A test that loads twice keeps the same state and window, so the second load meets
// whatever the first one left. The last tables cover the texts typed for a stop, from the check of
// their form to what is stored or emptied.
struct VectorTextCase {
  const char* scene;
  const char* keyword;
  // The text from '<' through '>' with its inner blanks and line ends kept; nullopt means that the
  // keyword has no vector.
  std::optional<std::string> expected;
};

// Underscores and digits belong to a word, while '/' ends one. So "cam_location" and "location2"
// are no match for "location", but "a/location" holds one.
TEST(FindVectorText, TakesTheFirstWholeWordOutsideCommentsAndStrings) {
  // Where a row expects a vector and holds others as well, the others have different numbers, so a
  // wrong match shows in the value itself.
  const std::vector<VectorTextCase> cases = {
      {"Location <1,2,3>", "location", "<1,2,3>"},
      {"#declare cam_location = <5,5,5>;\ncamera { location <1,2,3> }", "location", "<1,2,3>"},
      {"// camera location <9,9,9>\ncamera { location <1,2,3> }", "location", "<1,2,3>"},
      {"x = 1; // location <9,9,9>\nlocation <1,2,3>", "location", "<1,2,3>"},
      {"locations <9,9,9> location2 <8,8,8> location<1,2,3>", "location", "<1,2,3>"},
      {"location  // start\n<0, 2, -10>", "location", "<0, 2, -10>"},
      {"look_at\n  <0,\n 1 , 2>", "look_at", "<0,\n 1 , 2>"},
      {"a/location <1,2,3>", "location", "<1,2,3>"},
      {"// a comment\rlocation <1,2,3>", "location", "<1,2,3>"},  // a lone CR ends the comment
      {"x // a comment\r\nlocation <1,2,3>", "location", "<1,2,3>"},
      {"cam_location <5,5,5>", "location", std::nullopt},
      {"location 1,2,3", "location", std::nullopt},   // no '<'
      {"location <1,2,3", "location", std::nullopt},  // no '>'
      {"location", "location", std::nullopt},         // ends at the keyword
      {"", "location", std::nullopt},
      // Comments and strings are no scene text: a keyword there is no keyword.
      {"/* camera location <9,9,9> */ location <1,2,3>", "location", "<1,2,3>"},
      {"/* one\n location <9,9,9>\n */ location <1,2,3>", "location", "<1,2,3>"},
      {"#include \"location.inc\" location <1,2,3>", "location", "<1,2,3>"},
      {"#debug \"a \\\" location <9,9,9>\" location <1,2,3>", "location", "<1,2,3>"},
      {"#debug \"http://x\" location <1,2,3>", "location", "<1,2,3>"},
      {"/* never closed location <9,9,9>", "location", std::nullopt},
      // The vector follows its keyword, with only blanks, line ends and
      // comments between; anything else and the keyword has none.
      {"location /* start */ <1,2,3>", "location", "<1,2,3>"},
      {"location // start\r\t<1,2,3>", "location", "<1,2,3>"},
      {"location CamLoc light_source { <1,1,1> }", "location", std::nullopt},
      {"look_at 0 light_source { <1,1,1> }", "look_at", std::nullopt},
      {"look_at 1.5*y sphere { <0,0,0>, 1 }", "look_at", std::nullopt},
      {"location -z*4 location <1,2,3>", "location", std::nullopt},  // the first one decides
  };
  for (const VectorTextCase& c : cases) {
    // The scene is lowered before the search, so "Location" in the first row arrives as
    // "location". The expected vectors hold no letters and are not changed by this.
    EXPECT_EQ(FindVectorText(LowercaseText(c.scene), c.keyword), c.expected) << c.scene;
  }
}

TEST(FindVectorText, SearchesFromAPosition) {
  // Starting at 1 cuts the first keyword to "ook_at", which is no match, so the search runs on to
  // the look_at at offset 33 and returns its <0,0,1>.
  const std::string text = "look_at <1,1,1> location <0,0,0> look_at <0,0,1>";
  EXPECT_EQ(FindVectorText(text, "look_at", 1), "<0,0,1>");
  // A start position equal to the text's length is allowed and finds nothing.
  EXPECT_EQ(FindVectorText(text, "look_at", text.size()), std::nullopt);
  // The keyword may be given in upper case against a lowered text. The result is an offset, so 0
  // is a hit at the very start and not a failure.
  EXPECT_EQ(FindKeyword(text, "LOOK_AT"), 0u);
}

// Three outcomes must stay apart: a word, an empty string when the scene ends after the keyword,
// and nullopt. The last means that the keyword is absent or that a '<' follows it, even one that
// is never closed.
TEST(WordAfterKeyword, QuotesWhatStandsWhereTheVectorShouldBe) {
  // A blank, a line end, a brace or a comment ends the word, but a brace standing first is itself
  // the word: "{1}" gives "{". Long words are cut, so 50 x's come back as 40.
  const std::vector<std::tuple<std::string, const char*, std::optional<std::string>>> cases = {
      {"location CamLoc", "location", "CamLoc"},
      {"Location  /* x */ CamLoc}", "location", "CamLoc"},
      {"look_at 1.5*y\n}", "look_at", "1.5*y"},
      {"look_at 0//x", "look_at", "0"},
      {"location }", "location", "}"},
      {"location {1}", "location", "{"},
      {"location " + std::string(50, 'x'), "location", std::string(40, 'x')},
      {"location   ", "location", ""},
      {"location <1,2,3>", "location", std::nullopt},
      {"location <1,2,3", "location", std::nullopt},
      {"look_at <1,2,3>", "location", std::nullopt},
  };
  for (const auto& [text, keyword, word] : cases) EXPECT_EQ(WordAfterKeyword(text, keyword), word) << text;
}

// This reader takes plain numbers and evaluates nothing. A sign after a comma is part of the
// number, so <1,-2,-3> is read, but a sign after only a blank is refused because it would mean a
// subtraction. Blanks and line ends may stand outside the brackets; other text there makes the
// whole vector fail.
TEST(ReadPlainVector, ReadsThreeNumbersSeparatedByCommasOrBlanks) {
  struct Case {
    const char* text;
    std::optional<std::array<double, 3>> expected;
  };
  using V = std::array<double, 3>;
  // Exponents and bare decimal points are valid: <1e2, +.5, -2.5E-1> gives 100, 0.5 and -0.25. A
  // number too big for a double, such as 1e400, is refused and not turned into infinity.
  const std::vector<Case> cases = {
      {"<1, 2.5, -3>", V{1, 2.5, -3}},
      {"<0 20 0>", V{0, 20, 0}},
      {" <1,\n 2 3 >\r\n", V{1, 2, 3}},
      {"<1e2, +.5, -2.5E-1>", V{100, 0.5, -0.25}},
      {"<1,-2,-3>", V{1, -2, -3}},
      {"<1, 2 ,3.>", V{1, 2, 3}},
      {"<0 -1 0>", std::nullopt},  // POV-Ray reads <0-1, 0>
      {"<0 +1 0>", std::nullopt},
      {"<2, 12-2, -10+2>", std::nullopt},
      {"<Col6, -3, -350>", std::nullopt},
      {"<1,2*x,3>", std::nullopt},
      {"<1,2>", std::nullopt},
      {"<1,2,3,4>", std::nullopt},
      {"<1,,2,3>", std::nullopt},
      {"<1e400,0,0>", std::nullopt},
      {"<inf,0,0>", std::nullopt},
      {"<1.5.3,0,0>", std::nullopt},
      {"<1,2,3> x", std::nullopt},
      {"1,2,3", std::nullopt},
      {"<1,2,3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<CameraVector> v = ReadPlainVector(c.text);
    // ASSERT leaves the test when only one side has a value, which keeps the read of c.expected
    // below from touching an empty optional.
    ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.text;
    if (v) {
      // Exact comparison works because each expected number has an exact double. The outer
      // parentheses keep the commas in the braces from splitting the macro's arguments.
      EXPECT_EQ((V{v->x, v->y, v->z}), *c.expected) << c.text;
    }
  }
}

// A block counts when location or look_at stands inside it, at whatever depth and even without a
// vector. "camera { C0 }" only names another camera and is not counted.
TEST(CountCameras, CountsCameraBlocksWithAPositionOfTheirOwn) {
  const std::vector<std::tuple<const char*, std::size_t, std::size_t>> cases = {
      {"camera { location <0,0,0> look_at <0,0,1> }", 1, 1},
      {"// one\n#declare C0 = camera { location <0,0,0> }\n#declare C1 = camera {\n look_at <1,1,1> }\n"
       "camera { C0 }\n",
       2, 2},
      {"/* camera { location <0,0,0> } */\rcamera{location <1,1,1>}\rcamera\r{look_at 0}", 2, 2},
      {"camera { location <0,0,0> } \"camera { location <0,0,0> }\"", 1, 1},
      {"#declare camera_x = 1; camera { }", 0, 0},
      {"camera { location <0,0,0> ", 1, 1},  // never closed: up to the end
      {"camera { }\ncamera { /* { */ location <0,0,0> }", 1, 2},
      {"camera { camera {\n location <0,0,0> } } camera { look_at 0 }", 3, 1},  // the outer one holds the inner's
      {"camera { pigment { location } }", 1, 1},
      {"camera /* a */ // b\n { look_at 0 } } } camera { look_at 0 }", 2, 1},
  };
  for (const auto& [text, cameras, line] : cases) {
    const CameraCount count = CountCameras(text);
    EXPECT_EQ(count.cameras, cameras) << text;
    EXPECT_EQ(count.firstLine, line) << text;
  }
}

// Blanks may part plain numbers, as in a scene; anything else needs the
// brackets and two commas.
TEST(CheckVectorText, NeedsBothBracketsAndTwoCommasOrPlainNumbers) {
  // With both brackets and at least two commas the components are not checked to be numbers, so
  // ",<,>," passes. Without the commas they must be plain numbers, so "<0 20 0>" passes while "<a
  // b c>" and "<0 -1 0>" do not. Empty text is accepted too.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"", true},        {"<1,2,3>", true},   {",<,>,", true},    {"1,2,3", false},       {"<1,2>", false},
      {"<1,2,3", false}, {"1,2,3>", false},   {"<0,45>", false},  {"<0 20 0>", true},     {" <1\t2 3> ", true},
      {"<0 20>", false}, {"<0 -1 0>", false}, {"<a b c>", false}, {"<1e400 0 0>", false},
  };
  for (const auto& [text, accepted] : cases) EXPECT_EQ(CheckVectorText(text), accepted) << text;
}

// POV-Ray cannot read a frame that prints "inf" or "nan"; a stop text that
// would give one is refused where it is typed.
TEST(CheckVectorText, RefusesComponentsThatAreNoFiniteNumber) {
  // The limit is that of a double: 1e300 passes and 1e400 does not. A number too small, such as
  // 1e-400, is still finite and passes. The words inf, infinity and nan are refused in either
  // case, but only as whole components, so "information" is accepted here.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"<inf,0,0>", false},    {"<0,-INF,0>", false},       {"<0,0,nan>", false},      {"<1e400,0,0>", false},
      {"<0,-1e999,0>", false}, {"<0, Infinity ,0>", false}, {"<1e39,nan,inf>", false}, {"<1e300,0,0>", true},
      {"<1e-400,0,0>", true},  {"<information,0,0>", true}, {"<0.5,-2e3,+7>", true},
  };
  for (const auto& [text, accepted] : cases) EXPECT_EQ(CheckVectorText(text), accepted) << text;
}

TEST(NumberTexts, IntegerTextAndFrameCountText) {
  // Reading skips leading blanks, takes an optional sign and stops at the first character that is
  // no digit, so "1.9" gives 1 and "abc" gives 0. Values beyond 64 bits stop at the nearest end of
  // the range instead of wrapping round.
  const std::vector<std::pair<const char*, std::int64_t>> integers = {
      {"", 0},
      {"abc", 0},
      {"  42x", 42},
      {"-7", -7},
      {"+3", 3},
      {"0030", 30},
      {"1.9", 1},
      {"99999999999999999999", INT64_MAX},
      {"-99999999999999999999", INT64_MIN},
  };
  for (const auto& [text, value] : integers) EXPECT_EQ(IntegerTextValue(text), value) << text;

  // Each row is a frame rate, a time and their product as text. The last row needs more than 64
  // bits and must still be exact, so the factors cannot pass through IntegerTextValue, which would
  // clamp the first one. Empty text counts as 0, and leading zeros do not mean octal: "007" times
  // "08" is 56.
  const std::vector<std::tuple<const char*, const char*, const char*>> products = {
      {"10", "", "0"},     {"10", "3", "30"},
      {"", "", "0"},       {"99", "99999999", "9899999901"},  // beyond 32 bits, in full
      {"-2", "3", "-6"},   {"0", "-5", "0"},
      {"007", "08", "56"}, {"99999999999999999999", "10", "999999999999999999990"},
  };
  for (const auto& [fps, time, count] : products) EXPECT_EQ(FrameCountText(fps, time), count) << fps << "x" << time;
}

// Decimal frame rates and times: the product rounded to the nearest whole
// frame, a half up (worked out by hand).
TEST(NumberTexts, DecimalFrameRatesRoundToTheNearestFrame) {
  // The digits must be multiplied before rounding: 9.99 x 99.95 is 998.5005 and gives 999, while
  // rounding the factors first would give 10 x 100 = 1000. A product below half a frame gives "0",
  // a count that WriteSeries refuses.
  const std::vector<std::tuple<const char*, const char*, const char*>> products = {
      {"29.97", "2", "60"},     // 59.94
      {"23.976", "2.5", "60"},  // 59.94
      {"29.97", "10", "300"},   // 299.7
      {"25", "2.5", "63"},      // 62.5, a half up
      {"24", "2.49", "60"},     // 59.76
      {"0.5", "1", "1"},        // 0.5
      {"0.4", "1", "0"},        // 0.4
      {".5", "3", "2"},         // 1.5
      {"2.", "3", "6"},
      {"9.99", "99.95", "999"},                 // 998.5005
      {"29.97", "99999999.999", "2997000000"},  // 2996999999.97003
  };
  for (const auto& [fps, time, count] : products) EXPECT_EQ(FrameCountText(fps, time), count) << fps << "x" << time;
}

TEST(NumberTexts, FormatsOfTheSeries) {
  EXPECT_EQ(ReplacementText("location", {1.5, 2, -10}), "location <1.5000,2.0000,-10.0000>");
  // Four decimals are printed here: 0.00005 rounds up to 0.0001, and -0.00004 rounds to zero but
  // keeps its minus sign.
  EXPECT_EQ(ReplacementText("rotate", {0.00005, -0.00004, 1e6}), "rotate <0.0001,-0.0000,1000000.0000>");
  EXPECT_EQ(SeriesFileName("f", 0), "f000000.pov");
  EXPECT_EQ(SeriesFileName("out/f", 999999), "out/f999999.pov");
  // Six digits are the least width and not a limit, so a longer frame number is written whole
  // instead of being cut to a name that another frame has.
  EXPECT_EQ(SeriesFileName("f", 1234567), "f1234567.pov");
  EXPECT_EQ(SeriesFileName("f", -5), "f-00005.pov");  // as "%06d" pads a negative number
}

class LoadSceneTest : public ::testing::Test {
 protected:
  // Writes the text under the same name each time, so a second call replaces the scene file. It
  // does not clear the window, so a test that wants only the later calls must call window.Clear()
  // itself.
  void Load(const std::string& text) {
    folder.Write("scene.pov", text);
    LoadScene(state, window, (folder / "scene.pov"));
  }
  TempDir folder;
  CameraState state;
  // Built from state, so it must stay declared after it: members are constructed in the order of
  // their declaration.
  RecordingWindow window{state};
};

// Keywords are matched in mixed case, yet the start fields keep the scene's own spelling of a
// plain vector, blanks included: "<0, 1.5, -7>" is not rewritten.
TEST_F(LoadSceneTest, FillsSceneAndStartFields) {
  Load("Camera {\n  LOCATION <0, 1.5, -7>\n  Look_At <0,1,0>\n  cam_angle <0,0,0>\n}\n");
  EXPECT_EQ(state.scene.loaded, "YES");
  EXPECT_EQ(state.scene.sceneText, "Camera {\n  LOCATION <0, 1.5, -7>\n  Look_At <0,1,0>\n  cam_angle <0,0,0>\n}\n");
  EXPECT_EQ(state.scene.lowerText, "camera {\n  location <0, 1.5, -7>\n  look_at <0,1,0>\n  cam_angle <0,0,0>\n}\n");
  EXPECT_EQ(state.scene.path, (folder / "scene.pov"));
  EXPECT_EQ(state.fields.startLocation, "<0, 1.5, -7>");
  EXPECT_EQ(state.fields.startLookAt, "<0,1,0>");
  EXPECT_EQ(state.fields.angleStart, "<0,0,0>");
  EXPECT_EQ(state.scene.startAngle, "<0,0,0>");
  // The whole list is compared, so its order counts and an extra call fails the test. Message
  // boxes are recorded in calls as well, so this also shows that the load raised none.
  const std::vector<std::string> calls = {"ResetFields", "SetTitle Vistrel - " + (folder / "scene.pov"), "Repaint",
                                          "RefreshControls"};
  EXPECT_EQ(window.calls, calls);
}

// A scene without an angle has none to move, which is no error.
TEST_F(LoadSceneTest, MissingAngleShowsNoBox) {
  Load("camera { location <1,2,3> look_at <0,0,0> }");
  EXPECT_EQ(window.messages, std::vector<Message>{});
  EXPECT_EQ(state.fields.angleStart, "");
  EXPECT_EQ(state.scene.startAngle, "");
  EXPECT_EQ(state.scene.startLocation, "<1,2,3>");
}

// The camera's angle: the marker, or in a scene without it the rotate that
// follows the camera's look_at in the same block, as a written frame has.
TEST(FindAngleSpan, TakesTheMarkerElseTheCamerasRotateAfterLookAt) {
  struct AngleCase {
    const char* scene;
    std::optional<std::string> angle;  // the Vector text of the span
    // True when the angle came from cam_angle, false when it came from the camera's rotate.
    bool marker;
  };
  // The marker wins even when a rotate stands before it. A series writes its angle over this span,
  // so a rotate of a box, of a nested normal block or before look_at must not be taken: the run
  // would then turn something other than the camera.
  const std::vector<AngleCase> cases = {
      {"camera { location <0,0,0> look_at <0,0,1> cam_angle <1,2,3> }", "<1,2,3>", true},
      {"camera { location <0,0,0> look_at <0,0,1> rotate <4,5,6> cam_angle <1,2,3> }", "<1,2,3>", true},
      {"camera { location <0,0,0> look_at <0,0,1> rotate <4,5,6> }", "<4,5,6>", false},
      {"camera { location <0,0,0>\n  look_at <0,0,1>\n  angle 40 // wide\n  rotate\n <4, 5, 6> }", "<4, 5, 6>", false},
      {"camera { location <0,0,0> look_at <0,0,1> rotate_x <4,5,6> rotated <7,8,9> }", std::nullopt, false},
      {"camera { location <0,0,0> rotate <4,5,6> look_at <0,0,1> }", std::nullopt, false},
      {"camera { location <0,0,0> look_at <0,0,1> } box { 0, 1 rotate <4,5,6> }", std::nullopt, false},
      {"camera { location <0,0,0> look_at <0,0,1> normal { bumps rotate <4,5,6> } }", std::nullopt, false},
      {"camera { location <0,0,0> look_at <0,0,1> // rotate <4,5,6>\n}", std::nullopt, false},
      {"camera { location <0,0,0> rotate <4,5,6> }", std::nullopt, false},
  };
  for (const AngleCase& c : cases) {
    const std::string text = LowercaseText(c.scene);
    const std::optional<AngleSpan> found = FindAngleSpan(text);
    // Stops at a row where only one side has an angle, so the reads of found and c.angle below are
    // valid.
    ASSERT_EQ(found.has_value(), c.angle.has_value()) << c.scene;
    if (!found) continue;
    // The span runs from the '<' to one past the '>', so end minus open is the length of the
    // vector text.
    EXPECT_EQ(text.substr(found->span.open, found->span.end - found->span.open), *c.angle) << c.scene;
    EXPECT_EQ(found->marker, c.marker) << c.scene;
  }
}

// A written frame holds rotate where its scene had cam_angle. Reading that rotate back as the
// start angle is what lets the last frame of one move begin the next.
TEST_F(LoadSceneTest, AWrittenFrameOpensWithItsRotateAsTheStartAngleAndNoBox) {
  Load("camera { location <1.0000,0.0000,0.0000> look_at <0.0000,0.0000,1.0000> rotate <0.0000,9.0000,0.0000> }");
  EXPECT_EQ(window.messages, std::vector<Message>{});
  EXPECT_EQ(state.fields.angleStart, "<0.0000,9.0000,0.0000>");
  EXPECT_EQ(state.scene.startAngle, "<0.0000,9.0000,0.0000>");
}

TEST_F(LoadSceneTest, QuietAboutAMissingAngleButNotAboutTheRest) {
  // The location stands in a comment and there is no angle, so both are missing, but only the
  // location may be reported. The file is written by hand because Load does not pass
  // MissingMarker::Quiet.
  folder.Write("scene.pov", "// location <1,2,3>\ncamera { look_at <0,0,0> }");
  LoadScene(state, window, (folder / "scene.pov"), {}, MissingMarker::Quiet);
  EXPECT_EQ(window.messages, (std::vector<Message>{{"Error looking for location.", "Parse Error", MessageKind::Ok}}));
}

// A keyword with something else than a vector after it is not found, and
// its box says what stands there, in the scene's own case.
TEST_F(LoadSceneTest, AKeywordWithoutItsVectorSaysWhatFollowsIt) {
  // The <1,1,1> of the light source must not be taken as the vector of look_at. The cam_angle is
  // the last word of the text, so its box speaks of the end of the scene.
  Load("camera {\n  location CamLoc\n  look_at clock*y\n}\nlight_source { <1,1,1> color rgb 1 }\ncam_angle");
  const std::vector<Message> boxes = {
      {"Error looking for location.\nlocation is followed by CamLoc, which vistrel cannot read: CamLoc is no "
       "number, vector or name #declared earlier in the scene.",
       "Parse Error", MessageKind::Ok},
      {"Error looking for look_at.\nlook_at is followed by clock*y, which vistrel cannot read: clock is no "
       "number, vector or name #declared earlier in the scene.",
       "Parse Error", MessageKind::Ok},
      {"Error looking for cam_angle.\ncam_angle is followed by the end of the scene, not by a vector <x,y,z>.",
       "Parse Error", MessageKind::Ok}};
  EXPECT_EQ(window.messages, boxes);
  // An empty start field is what later makes CheckSeriesInputs refuse to write a series, although
  // the scene counts as loaded.
  EXPECT_EQ(state.fields.startLocation, "");
  EXPECT_EQ(state.fields.startLookAt, "");
  EXPECT_EQ(state.scene.loaded, "YES");
}

TEST_F(LoadSceneTest, EveryMissingKeywordHasItsBoxInTableOrder) {
  // The location is in a comment and the look_at vector has no '>', so both are missing. An angle
  // that is wholly absent gets no box, unlike a cam_angle that stands there without its vector.
  Load("// location <1,2,3>\ncamera { look_at <0,0,0 }");
  const std::vector<Message> boxes = {{"Error looking for location.", "Parse Error", MessageKind::Ok},
                                      {"Error looking for look_at.", "Parse Error", MessageKind::Ok}};
  EXPECT_EQ(window.messages, boxes);
  EXPECT_EQ(state.scene.loaded, "YES");
}

TEST_F(LoadSceneTest, ASecondLoadReplacesEverything) {
  // This text is far longer than the second one, so any remainder of it would show in the exact
  // comparisons below.
  Load(std::string(3000, 'A') + " location <1,2,3> look_at <4,5,6> cam_angle <7,8,9>");
  state.fields.seriesPrefix = "f";
  state.frameCounter = 5;
  state.acceptedStopLocation = "<9,9,9>";
  Load("location <0,0,0> look_at <0,0,1>");
  EXPECT_EQ(state.scene.sceneText, "location <0,0,0> look_at <0,0,1>");
  EXPECT_EQ(state.scene.lowerText, "location <0,0,0> look_at <0,0,1>");
  // ResetState keeps the scene's start texts, so the load itself has to empty the angle when the
  // new scene has none. Otherwise the old <7,8,9> would pass for the new scene's angle.
  EXPECT_EQ(state.scene.startAngle, "");
  EXPECT_EQ(state.fields.seriesPrefix, "");
  EXPECT_EQ(state.frameCounter, 0);
  EXPECT_EQ(state.acceptedStopLocation, "<9,9,9>");  // the reset leaves accepted texts alone
}

TEST_F(LoadSceneTest, ReadsScenesBiggerThan25000Bytes) {
  // The comment line pushes the camera past byte 30,000, so a read that ended at 25,000 bytes
  // would miss all three keywords.
  std::string text = "// " + std::string(30000, 'x') + "\n";
  text += "camera { location <1,2,3> look_at <4,5,6> cam_angle <7,8,9> }\n" + std::string(5000, '\n');
  Load(text);
  EXPECT_EQ(state.scene.sceneText, text);
  // Lowering keeps the length, so an offset found in lowerText points at the same place in
  // sceneText.
  EXPECT_EQ(state.scene.lowerText.size(), text.size());
  EXPECT_EQ(state.scene.startAngle, "<7,8,9>");
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(LoadSceneTest, AFileThatCannotBeReadLeavesTheStateResetSilently) {
  // A good load comes first so that the failing one has a scene and start fields to empty.
  Load("location <1,2,3> look_at <4,5,6> cam_angle <7,8,9>");
  window.Clear();
  // A FIFO nobody writes to and a socket are refused at once, not waited on.
  ASSERT_EQ(mkfifo((folder / "fifo.pov").c_str(), 0600), 0);
  // The descriptor is held open while the paths are tried and closed at the end of the test.
  const int socketFd = suite::test_files::MakeSocketFile((folder / "socket.pov"));
  ASSERT_GE(socketFd, 0);
  // The paths are a missing file, a folder, a FIFO and a socket. Only the first meets a loaded
  // scene; the others start from the state that the failure before them left.
  for (const std::string& path :
       {(folder / "absent.pov"), folder.path().string(), (folder / "fifo.pov"), (folder / "socket.pov")}) {
    window.Clear();
    LoadScene(state, window, path);
    EXPECT_EQ(state.scene.loaded, "NO") << path;
    EXPECT_EQ(state.scene.lowerText, "") << path;
    EXPECT_EQ(state.fields.startLocation, "") << path;
    EXPECT_TRUE(window.messages.empty()) << path;
    // The title, repaint and refresh calls of a successful load are absent: after a failed read
    // only the reset reaches the window.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"ResetFields"})) << path;
  }
  close(socketFd);
}

TEST(ResetState, EmptiesFieldsButKeepsAcceptedTextsFocalPointAndStartTexts) {
  CameraState state;
  CameraFields& f = state.fields;
  // Every text field of the comparison below except focalPoint gets a value, so one that the reset
  // forgets differs from the empty text expected.
  for (std::string* text :
       {&f.startLocation, &f.startLookAt, &f.stopLocation, &f.stopLookAt, &f.frameCount, &f.seriesPrefix, &f.fps,
        &f.time, &f.angleStart, &f.angleStop, &f.acceleration, &f.velocity}) {
    *text = "x";
  }
  f.focalPoint = "<1,1,1>";
  f.loop = f.rotate = f.multiCamera = true;
  // The braces fill CameraScene by position: text, lowered text, loaded flag, three start texts
  // and path. Reordering its members would put these values in the wrong places.
  state.scene = {"Scene", "scene", "YES", "<1,2,3>", "<4,5,6>", "<7,8,9>", "a.pov"};
  state.acceptedStopLocation = state.acceptedStopLookAt = state.acceptedStopAngle = "<0,0,0>";
  state.frameCounter = 12;

  ResetState(state);
  // Starts from a fresh CameraState and sets only what the reset must keep, so everything else
  // compared has to be back at its default.
  CameraState expected;
  expected.fields.focalPoint = "<1,1,1>";
  expected.scene.startLocation = "<1,2,3>";
  expected.scene.startLookAt = "<4,5,6>";
  expected.scene.startAngle = "<7,8,9>";
  expected.acceptedStopLocation = expected.acceptedStopLookAt = expected.acceptedStopAngle = "<0,0,0>";
  // std::tie compares the fields by reference in one assertion. A field added to CameraFields is
  // checked only once it is listed on both sides here.
  EXPECT_EQ(std::tie(f.startLocation, f.startLookAt, f.stopLocation, f.stopLookAt, f.frameCount, f.seriesPrefix, f.fps,
                     f.time, f.angleStart, f.angleStop, f.focalPoint, f.acceleration, f.velocity, f.loop, f.rotate,
                     f.multiCamera),
            std::tie(expected.fields.startLocation, expected.fields.startLookAt, expected.fields.stopLocation,
                     expected.fields.stopLookAt, expected.fields.frameCount, expected.fields.seriesPrefix,
                     expected.fields.fps, expected.fields.time, expected.fields.angleStart, expected.fields.angleStop,
                     expected.fields.focalPoint, expected.fields.acceleration, expected.fields.velocity,
                     expected.fields.loop, expected.fields.rotate, expected.fields.multiCamera));
  const CameraScene& s = state.scene;
  const CameraScene& e = expected.scene;
  EXPECT_EQ(std::tie(s.sceneText, s.lowerText, s.loaded, s.startLocation, s.startLookAt, s.startAngle, s.path),
            std::tie(e.sceneText, e.lowerText, e.loaded, e.startLocation, e.startLookAt, e.startAngle, e.path));
  EXPECT_EQ(std::tie(state.acceptedStopLocation, state.acceptedStopLookAt, state.acceptedStopAngle, state.frameCounter),
            std::tie(expected.acceptedStopLocation, expected.acceptedStopLookAt, expected.acceptedStopAngle,
                     expected.frameCounter));
}

struct StopFieldCase {
  StopField field;
  const char* text;
  bool accepted;
};

TEST(AcceptStopField, AcceptsWellFormedOrEmptyTextsAndEmptiesRejectedOnes) {
  const std::vector<StopFieldCase> cases = {
      {StopField::Location, "1,2,3", false},   {StopField::Location, "<1,2,3>", true},
      {StopField::Location, "", true},         {StopField::LookAt, "<1,2", false},
      {StopField::LookAt, ",<,>,", true},      {StopField::Angle, "<0,45>", false},
      {StopField::Angle, "<0,45,0>", true},    {StopField::Location, "<1e400,0,0>", false},
      {StopField::LookAt, "<0,nan,0>", false}, {StopField::Angle, "<0,inf,0>", false},
  };
  for (const StopFieldCase& c : cases) {
    CameraState state;
    RecordingWindow window(state);
    // Both arrays follow the order of the StopField values, since the enum value is used as the
    // index. They must be changed together with the enum.
    std::string* fields[] = {&state.fields.stopLocation, &state.fields.stopLookAt, &state.fields.angleStop};
    std::string* accepted[] = {&state.acceptedStopLocation, &state.acceptedStopLookAt, &state.acceptedStopAngle};
    const auto index = static_cast<std::size_t>(c.field);
    // Every accepted text starts with the same known value, so a write to the wrong one, or a
    // refused text that replaces an earlier one, can be seen.
    for (std::string* text : accepted) *text = "<9,9,9>";
    *fields[index] = c.text;

    AcceptStopField(state, window, c.field);
    for (std::size_t other = 0; other < 3; ++other) {
      if (other != index) {
        EXPECT_EQ(*accepted[other], "<9,9,9>") << c.text;
      }
    }
    if (c.accepted) {
      // Empty text is accepted as well and replaces <9,9,9>, which is how a stop entered before is
      // taken back.
      EXPECT_EQ(*accepted[index], c.text);
      EXPECT_EQ(*fields[index], c.text);
      EXPECT_TRUE(window.calls.empty()) << c.text;
    } else {
      // A refusal empties the typed field but keeps the text accepted before it, so the two can
      // differ afterwards.
      EXPECT_EQ(*accepted[index], "<9,9,9>") << c.text;
      EXPECT_EQ(*fields[index], "") << c.text;
      const std::vector<Message> boxes = {
          {"Error with Stop Camera Input format\nie: <x,y,z>", "Input Error", MessageKind::OkWarning}};
      EXPECT_EQ(window.messages, boxes) << c.text;
      // The refresh is the last call, after the message box, when the field has been emptied.
      EXPECT_EQ(window.calls.back(), "RefreshControls");
    }
  }
}

// A camera written in an include file is refused on Open, naming the file.
TEST_F(LoadSceneTest, ACameraInAnIncludeFileIsRefusedNamingThatFile) {
  folder.Write("cam.inc", "camera { location <0,1,-5> look_at 0 }\n");
  // The folder holds no colors.inc, and the search still goes on to cam.inc and names that file.
  Load("#include \"colors.inc\"\n#include \"cam.inc\"\nsphere { 0, 1 }\n");
  // Guards the read of messages[0] below; further boxes are allowed and not compared.
  ASSERT_FALSE(window.messages.empty());
  EXPECT_EQ(window.messages[0],
            (Message{"Error looking for location.\nThe camera is in the include file cam.inc; vistrel moves a camera "
                     "written in the scene itself.",
                     "Parse Error", MessageKind::Ok}));
  EXPECT_EQ(state.fields.startLocation, "");
}

// An expression opens as its value, with no box.
TEST_F(LoadSceneTest, AnExpressionCameraOpensAtItsValue) {
  // PdV is looked up in its #declare and 4*y is worked out as <0,4,0>. The field holds the
  // computed value in vistrel's own form, so the blanks of the declared <0, 2, -8> are gone,
  // unlike a vector written directly after its keyword.
  Load("#declare PdV = <0, 2, -8>;\ncamera { location PdV look_at 4*y rotate <0,0,0> }");
  EXPECT_EQ(window.messages, std::vector<Message>{});
  EXPECT_EQ(state.fields.startLocation, "<0,2,-8>");
  EXPECT_EQ(state.fields.startLookAt, "<0,4,0>");
}

}  // namespace
}  // namespace vistrel
