// A real peer: every frame the writer produces parses and renders in POV-Ray.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/motion.h>
#include <keyvane/scanner.h>
#include <keyvane/series.h>

#include "suite/testing/child_process.h"
#include "recording_window.h"
#include "scene_fixture.h"
#include "suite/testing/test_files.h"

namespace keyvane {
namespace {

using suite::test_files::TempDir;

// The lines of POV-Ray's messages that report a problem with the scene; its
// option summary always names the "Warning Stream", which is none.
std::string Complaints(const std::string& messages) {
  std::string complaints;
  std::istringstream lines(messages);
  for (std::string line; std::getline(lines, line);) {
    const bool warning = line.find("Warning") != std::string::npos && line.find("Warning Stream") == std::string::npos;
    if (warning || line.find("Parse Error") != std::string::npos) complaints += line + "\n";
  }
  return complaints;
}

// Renders STEM.pov of `dir` into STEM.tga at `size` ("+W8 +H6"); the exit
// status and POV-Ray's messages go into the test's failures.
void Render(const TempDir& dir, const std::string& stem, const std::string& size) {
  const std::string command = "cd '" + dir.path().string() + "' && povray +I" + stem + ".pov +O" + stem + ".tga " +
                              size + " -D +FT > " + stem + ".out 2> " + stem + ".err";
  const int status = suite::test_process::RunCommand(command).status;
  const std::string errors = suite::test_files::ReadFile(dir / (stem + ".err"));
  EXPECT_EQ(status, 0) << stem << ":\n" << errors;
  EXPECT_EQ(Complaints(errors), "") << stem;
  EXPECT_TRUE(std::filesystem::exists(dir / (stem + ".tga"))) << stem;
}

// The header and pixels of a raw TGA render of 32 x 24; POV-Ray's extension
// area after them carries the time of the render.
std::string Pixels(const std::filesystem::path& tga) {
  constexpr std::size_t kHeaderBytes = 18, kPixelBytes = 32 * 24 * 3;
  return suite::test_files::ReadFile(tga).substr(0, kHeaderBytes + kPixelBytes);
}

std::string FrameStem(std::uint32_t t) { return std::filesystem::path(SeriesFrameName("anim.pov", t)).stem().string(); }

class PovrayPeerTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    if (!suite::test_process::OnPath("povray"))
      GTEST_SKIP() << "povray is not installed (the Debian package povray provides it)";
  }
};

// Lines keyvane must not take apart: declarations inside one-line
// conditionals (no variables), and several statements on a line (each its
// own variable, block comments between and after them), with CRLF and lone
// CR line ends. Frame 1 of a keyed series holds every first keyframe, the
// scene's own values, so it renders the scene's picture.
const char* const kStatementScene =
    "#version 3.7;\n"
    "global_settings { assumed_gamma 1.0 }\n"
    "#declare Big = 1;\n"
    "#if (Big) #declare R = 0.8; #else #declare R = 0.3; #end\n"
    "#ifndef (Q) #declare Q = 0.5; #end\n"
    "#declare Lo = <-1.25, -0.5, -0.5>;  #declare Hi = <0.25, 0.5, 0.5>; // the box\r\n"
    "\t#declare Col = <1, 0.4, 0.1>; #declare Sky = \"day\";\r"
    "#declare Shift = <0, 0, 0>; /* moved */ #declare Grow = 1; /* scaled */\n"
    "camera { location <0, 0, -5> look_at <0, 0, 0> }\n"
    "light_source { <-4, 8, -6> color rgb 1 }\n"
    "box { Lo, Hi pigment { color rgb Col } }\n"
    "sphere { <1, 0, 0>, R * Q * Grow pigment { color rgb 1 } translate Shift }\n"
    "#if (strcmp(Sky, \"day\") = 0) background { color rgb <0.4, 0.6, 0.9> } #end\n";

TEST_F(PovrayPeerTest, StatementsAndConditionalsRenderAsTheScene) {
  Open(kStatementScene);
  EXPECT_EQ(window.names, (std::vector<std::string>{"Big", "Lo", "Hi", "Col", "Sky", "Shift", "Grow"}));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Big"), "3", "0"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Lo"), "3", "<-1,-1,-1>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Hi"), "3", "<1,1,1>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Col"), "3", "<0,1,0>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Sky"), "3", "\"dusk\""));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Shift"), "3", "<0, 0.5, 0>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Grow"), "3", "1.5"));
  doc.frameCount = 3;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));

  const std::string size = "+W32 +H24";
  Render(dir, "scene", size);
  for (std::uint32_t t = 1; t <= doc.frameCount; ++t) Render(dir, FrameStem(t), size);
  const std::string original = Pixels(dir / "scene.tga");
  EXPECT_TRUE(Pixels(dir / (FrameStem(1) + ".tga")) == original) << "frame 1 renders as the scene";
  EXPECT_FALSE(Pixels(dir / (FrameStem(3) + ".tga")) == original) << "frame 3 moved";
}

// The blue-green-red bytes of the pixel at (x, y) of a raw 32 x 24 TGA
// render (rows from the bottom, as POV-Ray writes them without flipping).
std::array<int, 3> PixelAt(const std::filesystem::path& tga, int x, int y) {
  const std::string pixels = Pixels(tga);
  const std::size_t at = 18 + (static_cast<std::size_t>(23 - y) * 32 + static_cast<std::size_t>(x)) * 3;
  return {static_cast<unsigned char>(pixels[at]), static_cast<unsigned char>(pixels[at + 1]),
          static_cast<unsigned char>(pixels[at + 2])};
}

// Colours that blend (Floats of their shape), one in the smooth motion and
// one in the eased, and a Vector eased: every frame renders, frame 1 is the
// scene, and each colour passes between its keyframes instead of jumping.
const char* const kColourScene =
    "#version 3.7;\n"
    "global_settings { assumed_gamma 1.0 }\n"
    "#declare Glow = rgb <1, 0.5, 0>; // warm\n"
    "#declare Side = <-2.5, 0, 0>;\n"
    "#declare Dusk = rgb <0, 1, 0>;\n"
    "background { color Dusk }\n"
    "camera { location <0, 0, -5> look_at <0, 0, 0> }\n"
    "sphere { <0, 0, 0>, 1 pigment { color Glow } finish { ambient 0 emission 1 diffuse 0 } }\n"
    "sphere { Side, 0.3 pigment { color rgb 1 } finish { emission 1 } }\n";

TEST_F(PovrayPeerTest, SmoothAndEasedColourSeriesRender) {
  Open(kColourScene);
  AnimVariable& glow = *FindVariable(doc, "Glow");
  ASSERT_TRUE(InsertKeyframe(glow, "5", "rgb <0, 0, 1>"));
  ASSERT_TRUE(InsertKeyframe(glow, "9", "rgb <1, 1, 1>"));
  glow.motion = Motion::Smooth;
  AnimVariable& side = *FindVariable(doc, "Side");
  ASSERT_TRUE(InsertKeyframe(side, "9", "<2.5, 0, 0>"));
  side.motion = Motion::Ease;
  AnimVariable& dusk = *FindVariable(doc, "Dusk");
  ASSERT_TRUE(InsertKeyframe(dusk, "9", "rgb <1, 0, 0>"));
  dusk.motion = Motion::Ease;
  doc.frameCount = 9;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  // Frame 3, halfway to the middle keyframe: r 1, 0, 1 has the end tangent
  // -0.5, g 0.5, 0, 1 has -0.3125, b 0, 1, 1 has 0.375; the middle tangents are 0.
  EXPECT_NE(suite::test_files::ReadFile(dir / "anim000003.pov")
                .find("#declare Glow = rgb <0.25000, 0.09375, 0.68750>; // warm \n"),
            std::string::npos);
  // Eased, a quarter of the way (frame 3 of 1 to 9) is 0.25² · (3 − 0.5) =
  // 0.15625 of the change, half-way (frame 5) half of it.
  EXPECT_NE(
      suite::test_files::ReadFile(dir / "anim000003.pov").find("#declare Dusk = rgb <0.15625, 0.84375, 0.00000>; \n"),
      std::string::npos);
  EXPECT_NE(
      suite::test_files::ReadFile(dir / "anim000005.pov").find("#declare Dusk = rgb <0.50000, 0.50000, 0.00000>; \n"),
      std::string::npos);

  const std::string size = "+W32 +H24";
  Render(dir, "scene", size);
  for (std::uint32_t t = 1; t <= doc.frameCount; ++t) Render(dir, FrameStem(t), size);
  EXPECT_TRUE(Pixels(dir / (FrameStem(1) + ".tga")) == Pixels(dir / "scene.tga")) << "frame 1 renders as the scene";
  // The background in the top left corner goes from green to red, red
  // rising and green falling every frame, slowly at the ends.
  std::vector<std::array<int, 3>> corner;
  for (std::uint32_t t = 1; t <= doc.frameCount; ++t) corner.push_back(PixelAt(dir / (FrameStem(t) + ".tga"), 0, 0));
  EXPECT_EQ(corner.front(), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(corner.back(), (std::array<int, 3>{0, 0, 255}));
  for (std::size_t k = 1; k < corner.size(); ++k) {
    EXPECT_GT(corner[k][2], corner[k - 1][2]) << "red at frame " << k + 1;
    EXPECT_LT(corner[k][1], corner[k - 1][1]) << "green at frame " << k + 1;
  }
  // In linear light (POV-Ray encodes its output for a display gamma of
  // 2.2) the first step is a quarter of the step into the middle frame:
  // 0.04297 against 0.18359.
  const auto light = [&corner](std::size_t k) { return std::pow(corner[k][2] / 255.0, 2.2); };
  EXPECT_LT(2 * (light(1) - light(0)), light(4) - light(3)) << "eased: slow at the start";
  // The middle pixel: orange at 1, blue at 5, white at 9, and in between
  // on the way, each channel between its keyframes' values.
  const auto first = PixelAt(dir / (FrameStem(1) + ".tga"), 16, 12);
  const auto third = PixelAt(dir / (FrameStem(3) + ".tga"), 16, 12);
  const auto fifth = PixelAt(dir / (FrameStem(5) + ".tga"), 16, 12);
  EXPECT_GT(first[2], 200);
  EXPECT_LT(first[0], 30);
  EXPECT_GT(fifth[0], 200);
  EXPECT_LT(fifth[2], 30);
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_GT(third[channel], std::min(first[channel], fifth[channel])) << channel;
    EXPECT_LT(third[channel], std::max(first[channel], fifth[channel])) << channel;
  }
}

// Keyed Vectors that are not plain numbers, a Vector of two components and
// a colour of five: frame 1 holds every text as it stands and renders as the
// scene; later frames blend where the shapes agree and switch where not.
const char* const kExpressionScene =
    "#version 3.7;\n"
    "global_settings { assumed_gamma 1.0 }\n"
    "#declare Spread = 0.6;\n"
    "#declare R1 = seed(7);\n"
    "#declare Lo = <-Spread, -0.5, -0.5>;\n"
    "#declare Hi = <Spread, 0.5, 0.5>;\n"
    "#declare Jit = <-0.2+rand(R1)*0.4, 0, 0>;\n"
    "#declare UV = <0.2, 0.8>;\n"
    "#declare Tint = rgbft <1, 0.4, 0.1, 0, 0>;\n"
    "camera { location <0, 0, -5> look_at <0, 0, 0> }\n"
    "light_source { <-4, 8, -6> color rgb 1 }\n"
    "box { Lo, Hi pigment { color Tint } translate Jit }\n"
    "sphere { <UV.u, UV.v, -1>, 0.2 pigment { color rgb 1 } }\n";

TEST_F(PovrayPeerTest, ExpressionsAndShapesRenderAsTheSceneAtFrameOne) {
  Open(kExpressionScene);
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Lo"), "3", "<-Spread, -1, -0.5>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Hi"), "3", "<1, 1, 1>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Jit"), "3", "<-0.2+rand(R1)*0.4, 0.5, 0>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "UV"), "3", "<-0.5, 0.5>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Tint"), "3", "rgbft <0, 1, 0, 0.5, 0>"));
  doc.frameCount = 3;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  const std::string first = suite::test_files::ReadFile(dir / "anim000001.pov");
  for (const char* line : {"#declare Lo = <-Spread, -0.5, -0.5>; \n", "#declare Hi = <Spread, 0.5, 0.5>; \n",
                           "#declare Jit = <-0.2+rand(R1)*0.4, 0, 0>; \n", "#declare UV = <0.200000,0.800000>; \n",
                           "#declare Tint = rgbft <1, 0.4, 0.1, 0, 0>; \n"}) {
    EXPECT_NE(first.find(line), std::string::npos) << line << "in\n" << first;
  }
  const std::string second = suite::test_files::ReadFile(dir / "anim000002.pov");
  for (const char* line :
       {"#declare Lo = <-Spread, -0.75000, -0.50000>; \n", "#declare Hi = <Spread, 0.5, 0.5>; \n",
        "#declare Jit = <-0.20000+rand(R1)*0.40000, 0.25000, 0.00000>; \n", "#declare UV = <-0.15000,0.65000>; \n",
        "#declare Tint = rgbft <0.50000, 0.70000, 0.05000, 0.25000, 0.00000>; \n"}) {
    EXPECT_NE(second.find(line), std::string::npos) << line << "in\n" << second;
  }

  const std::string size = "+W32 +H24";
  Render(dir, "scene", size);
  for (std::uint32_t t = 1; t <= doc.frameCount; ++t) Render(dir, FrameStem(t), size);
  const std::string original = Pixels(dir / "scene.tga");
  EXPECT_TRUE(Pixels(dir / (FrameStem(1) + ".tga")) == original) << "frame 1 renders as the scene";
  EXPECT_FALSE(Pixels(dir / (FrameStem(3) + ".tga")) == original) << "frame 3 moved";
}

// Numbers keep every digit POV-Ray reads: a random seed of nine digits and
// an angle with a fraction are written into frame 1 as the scene has them,
// so frame 1 renders the scene's picture (read as 32-bit floats, the seed
// became 123456792 and the spheres moved).
TEST_F(PovrayPeerTest, FrameOneKeepsEveryDigitOfTheScenesNumbers) {
  Open(
      "#version 3.7;\n"
      "global_settings { assumed_gamma 1.0 }\n"
      "#declare S = 123456789;\n"
      "#declare A = 424.4;\n"
      "camera { location <0, 0, -5> look_at <0, 0, 0> }\n"
      "light_source { <-4, 8, -6> color rgb 1 }\n"
      "#declare R = seed(S);\n"
      "#for (I, 1, 12)\n"
      "  sphere { <rand(R) * 4 - 2, rand(R) * 3 - 1.5, rand(R) * 2>, 0.3 pigment { color rgb <rand(R), rand(R), 1> } }\n"
      "#end\n"
      "box { -0.5, 0.5 rotate <0, A, 30> pigment { color rgb 1 } }\n");
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "S"), "3", "5"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "A"), "3", "1"));
  doc.frameCount = 3;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));
  EXPECT_NE(suite::test_files::ReadFile(dir / "anim000001.pov").find("#declare S = 123456789.000000; \n"),
            std::string::npos);
  const std::string size = "+W32 +H24";
  Render(dir, "scene", size);
  Render(dir, FrameStem(1), size);
  EXPECT_TRUE(Pixels(dir / (FrameStem(1) + ".tga")) == Pixels(dir / "scene.tga")) << "frame 1 renders as the scene";
}

}  // namespace
}  // namespace keyvane
