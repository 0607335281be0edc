// A real peer: every frame the writer produces parses and renders in POV-Ray.
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/scanner.h>
#include <keyvane/series.h>

#include "recording_window.h"
#include "test_files.h"

namespace keyvane {
namespace {

using test_files::TempDir;

bool HavePovray() { return std::system("command -v povray > /dev/null 2>&1") == 0; }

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

const char* const kScene =
    "#version 3.7;\n"
    "global_settings { assumed_gamma 1.0 }\n"
    "#declare Pos = <0, 0, 0>; // centre\n"
    "#declare Radius = 0.5;\n"
    "#declare Sky = \"day\";\n"
    "camera { location <0, 0, -5> look_at <0, 0, 0> }\n"
    "light_source { <-4, 8, -6> color rgb 1 }\n"
    "#if (strcmp(Sky, \"dusk\") = 0)\n"
    "  background { color rgb <0.3, 0.1, 0.2> }\n"
    "#else\n"
    "  background { color rgb <0.4, 0.6, 0.9> }\n"
    "#end\n"
    "sphere { Pos, Radius pigment { color rgb <1, 0.4, 0.1> } }\n";

// Renders STEM.pov of `dir` into STEM.tga at `size` ("+W8 +H6"); the exit
// status and POV-Ray's messages go into the test's failures.
void Render(const TempDir& dir, const std::string& stem, const std::string& size) {
  const std::string command = "cd '" + dir.path().string() + "' && povray +I" + stem + ".pov +O" + stem + ".tga " +
                              size + " -D +FT > " + stem + ".out 2> " + stem + ".err";
  const int status = std::system(command.c_str());
  const std::string errors = test_files::ReadFile(dir / (stem + ".err"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stem << ":\n" << errors;
  EXPECT_EQ(Complaints(errors), "") << stem;
  EXPECT_TRUE(std::filesystem::exists(dir / (stem + ".tga"))) << stem;
}

// The header and pixels of a raw TGA render of 32 x 24; POV-Ray's extension
// area after them carries the time of the render.
std::string Pixels(const std::filesystem::path& tga) {
  constexpr std::size_t kHeaderBytes = 18, kPixelBytes = 32 * 24 * 3;
  return test_files::ReadFile(tga).substr(0, kHeaderBytes + kPixelBytes);
}

std::string FrameStem(std::uint32_t t) {
  return std::filesystem::path(SeriesFrameName("anim.pov", t)).stem().string();
}

class PovrayPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePovray()) GTEST_SKIP() << "povray is not installed (the Debian package povray provides it)";
  }
  // Scans `scene` from scene.pov in the test's folder.
  void Open(const char* scene) {
    doc.openedPath = dir / "scene.pov";
    test_files::WriteFile(doc.openedPath, scene);
    ASSERT_TRUE(ScanScene(doc, doc.openedPath, window));
  }

  TempDir dir;
  AnimDocument doc;
  testing::RecordingWindow window{doc};
};

TEST_F(PovrayPeerTest, EveryFrameParsesAndRenders) {
  Open(kScene);
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Pos"), "4", "<1,1,0>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Radius"), "4", "1.0"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Sky"), "3", "\"dusk\""));
  doc.frameCount = 4;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));

  for (std::uint32_t t = 1; t <= doc.frameCount; ++t) Render(dir, FrameStem(t), "+W8 +H6");
  EXPECT_NE(test_files::ReadFile(dir / "anim000004.pov").find("#declare Sky = \"dusk\"; \n"), std::string::npos);
}

// Lines keyvane must not take apart: declarations inside one-line
// conditionals (no variables), and several statements on a line (each its
// own variable), with CRLF and lone CR line ends. Frame 1 of a keyed series
// holds every first keyframe, the scene's own values, so it renders the
// scene's picture.
const char* const kStatementScene =
    "#version 3.7;\n"
    "global_settings { assumed_gamma 1.0 }\n"
    "#declare Big = 1;\n"
    "#if (Big) #declare R = 0.8; #else #declare R = 0.3; #end\n"
    "#ifndef (Q) #declare Q = 0.5; #end\n"
    "#declare Lo = <-1.25, -0.5, -0.5>;  #declare Hi = <0.25, 0.5, 0.5>; // the box\r\n"
    "\t#declare Col = <1, 0.4, 0.1>; #declare Sky = \"day\";\r"
    "camera { location <0, 0, -5> look_at <0, 0, 0> }\n"
    "light_source { <-4, 8, -6> color rgb 1 }\n"
    "box { Lo, Hi pigment { color rgb Col } }\n"
    "sphere { <1, 0, 0>, R * Q pigment { color rgb 1 } }\n"
    "#if (strcmp(Sky, \"day\") = 0) background { color rgb <0.4, 0.6, 0.9> } #end\n";

TEST_F(PovrayPeerTest, StatementsAndConditionalsRenderAsTheScene) {
  Open(kStatementScene);
  EXPECT_EQ(window.names, (std::vector<std::string>{"Big", "Lo", "Hi", "Col", "Sky"}));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Big"), "3", "0"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Lo"), "3", "<-1,-1,-1>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Hi"), "3", "<1,1,1>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Col"), "3", "<0,1,0>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Sky"), "3", "\"dusk\""));
  doc.frameCount = 3;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));

  const std::string size = "+W32 +H24";
  Render(dir, "scene", size);
  for (std::uint32_t t = 1; t <= doc.frameCount; ++t) Render(dir, FrameStem(t), size);
  const std::string original = Pixels(dir / "scene.tga");
  EXPECT_TRUE(Pixels(dir / (FrameStem(1) + ".tga")) == original) << "frame 1 renders as the scene";
  EXPECT_FALSE(Pixels(dir / (FrameStem(3) + ".tga")) == original) << "frame 3 moved";
}

}  // namespace
}  // namespace keyvane
