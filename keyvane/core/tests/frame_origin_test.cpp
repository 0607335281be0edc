// What made a line of a frame, on frames the series writer wrote: a keyed
// declaration's line names its key, any other line the scene's own line.

#include <keyvane/frame_origin.h>
#include <keyvane/series.h>

#include "scene_fixture.h"

namespace keyvane::testing {
namespace {

// Lines 1-8 of the scene; R's value starts on the line after its '=', so
// its rewritten declaration is one line shorter and the box's line 8 is the
// frame's line 7.
constexpr const char* kLidScene =
    "// lid\n"
    "#declare LidAngle = 10; // degrees\n"
    "#declare Pos = <0, 0, 0>;\n"
    "#declare R =\n"
    "  box { 0, 1 }\n"
    "#declare T = texture {\n"
    "  pigment { rgb 1 } }\n"
    "object { R rotate LidAngle*x translate Pos texture { T } }\n";

struct OriginCase {
  const char* name;
  std::uint64_t frame;
  std::uint64_t line;  // of the frame
  const char* origin;
};

class FrameOriginTest : public SceneTest, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(FrameOriginTest, NamesTheKeyOrTheScenesLine) {
  Open(kLidScene);
  Key("LidAngle", "3", "Lid_Angle");
  Key("Pos", "5", "<4, 0, 0>");
  doc.frameCount = 6;
  const std::string series = dir.path().string() + "/frames/lid.pov";
  const AnimDocument written = doc;
  ASSERT_TRUE(WriteSceneSeries(doc, series, window));
  const OriginCase& c = GetParam();
  const std::string frame = suite::test_files::ReadFile(SeriesFrameName(series, c.frame));
  EXPECT_EQ(FrameOrigins(written, doc.sceneText).Of(frame, c.frame, c.line), c.origin) << frame;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FrameOriginTest,
    ::testing::Values(OriginCase{"TheTypoAtItsKey", 3, 2, "the key of LidAngle at frame 3"},
                      OriginCase{"TheTypoAfterItsKey", 6, 2, "the key of LidAngle at frame 3"},
                      OriginCase{"AValueHeldBeforeTheNextKey", 2, 2, "the key of LidAngle at frame 1"},
                      OriginCase{"AValueBetweenTwoKeys", 2, 3, "the keys of Pos at frames 1 and 5"},
                      OriginCase{"AValueAtItsKey", 5, 3, "the key of Pos at frame 5"},
                      OriginCase{"TheSceneValueIsTheFirstKey", 4, 4, "the key of R at frame 1"},
                      OriginCase{"ALineOfABlock", 1, 6, "the key of T at frame 1"},
                      OriginCase{"ALineBeforeAnyKey", 1, 1, "line 1 of the scene"},
                      OriginCase{"ALineAfterAShorterDeclaration", 1, 7, "line 8 of the scene"},
                      OriginCase{"NoLine", 3, 0, ""}, OriginCase{"ALineBeyondTheFrame", 3, 40, ""}),
    [](const ::testing::TestParamInfo<OriginCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace keyvane::testing
