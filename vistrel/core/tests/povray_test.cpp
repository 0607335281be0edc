// What the series writer writes, parsed and rendered by POV-Ray itself.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "camera_window_recorder.h"
#include "vistrel/scene.h"
#include "vistrel/series.h"
#include "vistrel/state.h"
#include "vistrel/window.h"

namespace vistrel {
namespace {

using testing::TempFolder;

bool PovRayIsThere() { return std::system("command -v povray > /dev/null 2>&1") == 0; }

// Every frame of a small camera move parses and renders in POV-Ray.
TEST(SeriesPeer, EveryFrameRendersInPovRay) {
  if (!PovRayIsThere()) GTEST_SKIP() << "povray is not installed (scripts/install-deps installs it)";
  TempFolder folder;
  folder.Write("scene.pov",
               "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
               "camera {\n  location <0, 1.5, -7>\n  look_at  <0, 1, 0>\n  cam_angle <0, 0, 0>\n}\n"
               "light_source { <5, 10, -8> color rgb <1, 1, 1> }\n"
               "plane { y, 0 pigment { checker color rgb 1 color rgb 0.3 } }\n"
               "sphere { <0, 1, 0>, 1 pigment { color rgb <0.9, 0.3, 0.2> } }\n");
  CameraState state;
  std::vector<std::string> messages;
  HeadlessWindow window(state, [&](const std::string& text, const std::string&, MessageKind) {
    messages.push_back(text);
    return true;
  });
  LoadScene(state, window, folder.File("scene.pov"));
  ASSERT_TRUE(messages.empty());
  state.acceptedStopLocation = state.fields.stopLocation = "<3, 3.5, -6>";
  state.acceptedStopLookAt = state.fields.stopLookAt = "<0, 1.2, 0>";
  state.acceptedStopAngle = "<0, 35, 0>";
  state.fields.frameCount = FrameCountText("2", "2");
  state.fields.seriesPrefix = folder.File("orbit");
  ASSERT_TRUE(WriteSeries(state, window));
  EXPECT_EQ(window.Title(), "Vistrel - " + folder.File("orbit000003.pov"));

  for (int frame = 0; frame < 4; ++frame) {
    const std::string stem = "orbit00000" + std::to_string(frame);
    const std::string command = "cd '" + folder.Path() + "' && povray +I" + stem + ".pov +O" + stem +
                                ".tga +W8 +H6 -D +FT > /dev/null 2> " + stem + ".log";
    EXPECT_EQ(std::system(command.c_str()), 0) << stem << ": " << folder.Read(stem + ".log");
    const std::string log = folder.Read(stem + ".log");
    for (const char* complaint : {"Parse Error", "Parse Warning", "Possible Parse Error"}) {
      EXPECT_EQ(log.find(complaint), std::string::npos) << stem << ": " << log;
    }
    EXPECT_TRUE(folder.Exists(stem + ".tga")) << stem;
  }
}

}  // namespace
}  // namespace vistrel
