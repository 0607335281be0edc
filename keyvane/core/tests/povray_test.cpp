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

TEST(PovrayPeerTest, EveryFrameParsesAndRenders) {
  if (!HavePovray()) GTEST_SKIP() << "povray is not installed (the Debian package povray provides it)";
  TempDir dir;
  AnimDocument doc;
  testing::RecordingWindow window(doc);
  doc.openedPath = dir / "scene.pov";
  test_files::WriteFile(doc.openedPath, kScene);
  ASSERT_TRUE(ScanScene(doc, doc.openedPath, window));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Pos"), "4", "<1,1,0>"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Radius"), "4", "1.0"));
  ASSERT_TRUE(InsertKeyframe(*FindVariable(doc, "Sky"), "3", "\"dusk\""));
  doc.frameCount = 4;
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));

  for (std::uint32_t t = 1; t <= doc.frameCount; ++t) {
    const std::string stem = std::filesystem::path(SeriesFrameName("anim.pov", t)).stem().string();
    const std::string command = "cd '" + dir.path().string() + "' && povray +I" + stem + ".pov +O" + stem +
                                ".tga +W8 +H6 -D +FT > " + stem + ".out 2> " + stem + ".err";
    const int status = std::system(command.c_str());
    const std::string errors = test_files::ReadFile(dir / (stem + ".err"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stem << ":\n" << errors;
    EXPECT_EQ(Complaints(errors), "") << stem;
    EXPECT_TRUE(std::filesystem::exists(dir / (stem + ".tga"))) << stem;
  }
  EXPECT_NE(test_files::ReadFile(dir / "anim000004.pov").find("#declare Sky = \"dusk\"; \n"), std::string::npos);
}

}  // namespace
}  // namespace keyvane
