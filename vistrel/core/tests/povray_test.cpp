// What the series writer writes, parsed and rendered by POV-Ray itself.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "suite/testing/child_process.h"
#include "recording_window.h"
#include "suite/testing/test_files.h"
#include "vistrel/scene.h"
#include "vistrel/series.h"
#include "vistrel/state.h"
#include "vistrel/window.h"

namespace vistrel {
namespace {

using suite::test_files::ReadFile;
using suite::test_files::TempDir;

bool PovRayIsThere() { return suite::test_process::OnPath("povray"); }

// A scene's first lines, and a lit ball for a camera to look at.
const std::string kSceneHead = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n";
const std::string kWorld =
    "light_source { <5, 10, -8> color rgb 1 }\nsphere { <0, 1, 0>, 1 pigment { color rgb <0.9, 0.3, 0.2> } }\n";

// A camera move on a headless window: the scene written and loaded, the stop
// texts accepted, every message kept.
class PeerMove {
 public:
  explicit PeerMove(const std::string& scene) {
    folder.Write("scene.pov", scene);
    LoadScene(state, window, (folder / "scene.pov"));
  }

  void Stops(const std::string& location, const std::string& lookAt, const std::string& angle) {
    state.acceptedStopLocation = state.fields.stopLocation = location;
    state.acceptedStopLookAt = state.fields.stopLookAt = lookAt;
    state.acceptedStopAngle = state.fields.angleStop = angle;
  }

  // Renders orbit000000.pov .. orbit(frames-1).pov at width x height into
  // uncompressed TGA images, failing the test on any POV-Ray complaint;
  // returns each image's bytes.
  std::vector<std::string> Render(int frames, int width, int height) const {
    std::vector<std::string> images;
    for (int frame = 0; frame < frames; ++frame) {
      const std::string stem = "orbit00000" + std::to_string(frame);
      const suite::test_process::CommandResult run = suite::test_process::RunCommand(
          "cd '" + folder.path().string() + "' && povray +I" + stem + ".pov +O" + stem + ".tga +W" +
          std::to_string(width) + " +H" + std::to_string(height) + " -D +FT");
      const std::string& log = run.output;
      EXPECT_EQ(run.status, 0) << stem << ": " << log;
      for (const char* complaint : {"Parse Error", "Parse Warning", "Possible Parse Error"}) {
        EXPECT_EQ(log.find(complaint), std::string::npos) << stem << ": " << log;
      }
      EXPECT_TRUE(std::filesystem::exists(folder / stem + ".tga")) << stem;
      images.push_back(ReadFile(folder / stem + ".tga"));
    }
    return images;
  }

  TempDir folder;
  CameraState state;
  std::vector<std::string> messages;
  HeadlessWindow window{state, [this](const std::string& text, const std::string&, MessageKind) {
                          messages.push_back(text);
                          return true;
                        }};
};

// The pixel at the middle of an odd-sized uncompressed 24-bit TGA image (the
// same whichever way its rows run), as {red, green, blue}; nothing when the
// bytes are not such an image.
std::optional<std::array<int, 3>> MiddlePixel(const std::string& tga) {
  constexpr std::size_t kHeader = 18;
  if (tga.size() < kHeader || tga[2] != 2 || tga[16] != 24) return std::nullopt;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(tga[at]); };
  const std::size_t width = byte(12) | byte(13) << 8, height = byte(14) | byte(15) << 8;
  const std::size_t at = kHeader + byte(0) + ((height / 2) * width + width / 2) * 3;
  if (width % 2 == 0 || height % 2 == 0 || tga.size() < at + 3) return std::nullopt;
  return std::array<int, 3>{byte(at + 2), byte(at + 1), byte(at)};
}

// An orbit that slows down, out and back, around a glowing red ball at its
// look_at point: every frame parses and renders, the ball stays in the middle
// of the picture (the camera keeps looking at it, the rotate about y keeps it
// on its axis), and the orbit really moves the view.
TEST(SeriesPeer, AnEasedLoopingOrbitKeepsItsTargetInTheMiddle) {
  if (!PovRayIsThere()) GTEST_SKIP() << "povray is not installed (scripts/install-deps installs it)";
  PeerMove move(
      "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
      "camera {\n  location <0, 1.5, -7>\n  look_at  <0, 1, 0>\n  cam_angle <0, 0, 0>\n}\n"
      "background { color rgb <0, 0, 1> }\n"
      "light_source { <5, 10, -8> color rgb <1, 1, 1> }\n"
      "plane { y, 0 pigment { checker color rgb <0, 1, 0> color rgb <0, 0.3, 0> } }\n"
      "sphere { <0, 1, 0>, 1 pigment { color rgb <1, 0, 0> } finish { ambient 1 diffuse 0 } }\n");
  move.Stops("<7, 3, 0>", "<0, 1, 0>", "<0, 40, 0>");
  move.state.fields.frameCount = "6";
  move.state.fields.acceleration = "-15";
  move.state.fields.rotate = move.state.fields.loop = true;
  move.state.fields.seriesPrefix = (move.folder / "orbit");
  ASSERT_TRUE(WriteSeries(move.state, move.window));
  EXPECT_TRUE(move.messages.empty());

  const std::vector<std::string> images = move.Render(6, 15, 15);
  for (std::size_t frame = 0; frame < images.size(); ++frame) {
    const std::optional<std::array<int, 3>> middle = MiddlePixel(images[frame]);
    ASSERT_TRUE(middle) << "frame " << frame << " is not an uncompressed TGA image of odd size";
    EXPECT_EQ(*middle, (std::array<int, 3>{255, 0, 0})) << "frame " << frame;
  }
  ASSERT_EQ(images.size(), 6u);
  EXPECT_NE(images[0], images[2]) << "the view at the stop is the view near the start";
  EXPECT_NE(ReadFile(move.folder / "orbit000005.pov").find("location <0.0000,1.5000,-7.0000>"), std::string::npos)
      << "the loop ends back at the start";
}

// Scenes written by hand the way the example scenes are: each is moved and
// every frame written parses and renders, with the camera where it was
// asked to be.
TEST(SeriesPeer, ScenesWrittenByHandRenderInEveryFrame) {
  if (!PovRayIsThere()) GTEST_SKIP() << "povray is not installed (scripts/install-deps installs it)";
  const std::string head = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n";
  const std::string world =
      "light_source { <5, 10, -8> color rgb 1 }\nsphere { <0, 1, 0>, 1 pigment { color rgb <0.9, 0.3, 0.2> } }\n";
  struct Case {
    const char* name;
    std::string scene;
    std::string lastCamera;  // what the frame at the stop holds where the camera was
  };
  const std::string stop = "location <3.0000,3.5000,-6.0000>\n  look_at <0.0000,1.2000,0.0000>";
  const std::vector<Case> cases = {
      {"components separated by blanks", head + "camera {\n  location <0, 1.5, -7>\n  look_at <0 1 0>\n}\n" + world,
       stop},
      {"comments between keyword and vector",
       head + "camera {\n  location /* start */ <0, 1.5, -7>\n  look_at // target\n    <0, 1, 0>\n}\n" + world, stop},
      {"a camera in a block comment and keywords in a string",
       head +
           "/* camera { location <9, 9, 9> look_at <0, 0, 0> } */\n#declare Note = \"location look_at\";\n"
           "camera {\n  location <0, 1.5, -7>\n  look_at <0, 1, 0>\n}\n" +
           world,
       stop},
      {"lines ending in a lone CR",
       "#version 3.7;\rglobal_settings { assumed_gamma 1.0 }\r// camera\r"
       "camera {\r  location <0, 1.5, -7> // start\r  look_at <0, 1, 0>\r}\r"
       "light_source { <5, 10, -8> color rgb 1 }\rsphere { <0, 1, 0>, 1 pigment { color rgb 1 } }\r",
       "location <3.0000,3.5000,-6.0000> // start\r  look_at <0.0000,1.2000,0.0000>"},
      {"declared cameras, the first one used",
       head +
           "#declare Camera_0 = camera {\n  location <0, 1.5, -7>\n  look_at <0, 1, 0>}\n"
           "#declare Camera_1 = camera {\n  location <7, 1.5, 0>\n  look_at <0, 1, 0>}\n"
           "camera { Camera_0 }\n" +
           world,
       stop},
      {"an identifier named like the marker",
       head +
           "#declare cam_angle = 35;\ncamera {\n  location <0, 1.5, -7>\n  look_at <0, 1, 0>\n"
           "  rotate <0, cam_angle, 0>\n}\n" +
           world,
       stop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PeerMove move(c.scene);
    move.Stops("<3, 3.5, -6>", "<0, 1.2, 0>", "");
    move.state.fields.frameCount = "2";
    move.state.fields.seriesPrefix = (move.folder / "orbit");
    ASSERT_TRUE(WriteSeries(move.state, move.window));
    const std::string last = ReadFile(move.folder / "orbit000001.pov");
    EXPECT_NE(last.find(c.lastCamera), std::string::npos) << last;
    move.Render(2, 8, 6);
  }
}

// A camera written as an expression, or with numbers finer than four
// decimals, moved with stop = start: the frame renders the scene's own
// picture, pixel for pixel.
TEST(SeriesPeer, StopAtTheStartRendersTheScenesOwnPicture) {
  if (!PovRayIsThere()) GTEST_SKIP() << "povray is not installed (scripts/install-deps installs it)";
  const std::string head = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n";
  const std::string world =
      "light_source { <5, 10, -8> color rgb 1 }\n"
      "plane { y, 0 pigment { checker color rgb <0, 1, 0> color rgb <0, 0.3, 0> scale 0.0001 } }\n"
      "sphere { <0, 0.0002, 0>, 0.0002 pigment { color rgb <0.9, 0.3, 0.2> } }\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"fine numbers", "camera { location <0.00031, 0.00025, -0.00125> look_at <0, 0.00015, 0> angle 40 }\n"},
      {"an expression",
       "#declare Unit = 0.0001;\n#declare Aim = 1.5 * Unit * y;\n"
       "camera { location <1, 2.5, -12.5> * Unit + 0.00002 * x look_at Aim angle 40 }\n"},
  };
  for (const auto& [name, camera] : cases) {
    SCOPED_TRACE(name);
    PeerMove move(head + camera + world);
    move.Stops(move.state.scene.startLocation, move.state.scene.startLookAt, "");
    move.state.fields.frameCount = "2";
    move.state.fields.seriesPrefix = (move.folder / "orbit");
    ASSERT_TRUE(WriteSeries(move.state, move.window));
    EXPECT_TRUE(move.messages.empty());
    const suite::test_process::CommandResult original = suite::test_process::RunCommand(
        "cd '" + move.folder.path().string() + "' && povray +Iscene.pov +Oscene.tga +W32 +H24 -D +FT");
    ASSERT_EQ(original.status, 0) << original.output;
    const std::vector<std::string> frames = move.Render(2, 32, 24);
    ASSERT_EQ(frames.size(), 2u);
    // The header and the pixels; the footer holds the time of the render.
    constexpr std::size_t kImageBytes = 18 + 32 * 24 * 3;
    const std::string scene = ReadFile(move.folder / "scene.tga");
    ASSERT_GE(scene.size(), kImageBytes);
    EXPECT_TRUE(frames[1].substr(0, kImageBytes) == scene.substr(0, kImageBytes)) << "the frame's picture differs";
  }
}

// A camera with depth of field: its focal point follows the subject in
// every frame, and every frame parses and renders.
TEST(SeriesPeer, AFocalPointThatFollowsTheSubjectRendersInEveryFrame) {
  if (!PovRayIsThere()) GTEST_SKIP() << "povray is not installed (scripts/install-deps installs it)";
  const std::string camera =
      "camera { location <0, 1.5, -7> look_at <0, 1, 0> aperture 0.3 blur_samples 4 "
      "focal_point <0, 1, 0> }\n";
  PeerMove move(kSceneHead + camera + kWorld);
  move.Stops("<3, 3.5, -6>", "<0, 1.2, 0>", "");
  for (auto [field, text] : {std::pair{&CameraFields::focalPoint, "<1, 1, 1>"}, {&CameraFields::frameCount, "3"}}) {
    move.state.fields.*field = text;
  }
  move.state.fields.seriesPrefix = (move.folder / "orbit");
  ASSERT_TRUE(WriteSeries(move.state, move.window));
  EXPECT_TRUE(move.messages.empty());
  EXPECT_NE(ReadFile(move.folder / "orbit000002.pov").find("focal_point <1.0000,1.0000,1.0000>"), std::string::npos);
  move.Render(3, 8, 6);
}

// A smooth path through two via points around the ball: every frame
// parses and renders, and the frame at the stop is the stop.
TEST(SeriesPeer, EveryFrameOfAViaPathRenders) {
  if (!PovRayIsThere()) GTEST_SKIP() << "povray is not installed (scripts/install-deps installs it)";
  PeerMove move(kSceneHead + "camera { location <0, 1.5, -7> look_at <0, 1, 0> }\n" + kWorld);
  move.Stops("<0, 2, 7>", "<0, 1, 0>", "");
  move.state.via = {{"<7, 1.5, 0>", "<0, 1, 0>", ""}, {"<3, 4, 5>", "<0, 1.5, 0>", ""}};
  move.state.fields.frameCount = "6";
  move.state.fields.seriesPrefix = (move.folder / "orbit");
  ASSERT_TRUE(WriteSeries(move.state, move.window));
  EXPECT_TRUE(move.messages.empty());
  EXPECT_NE(ReadFile(move.folder / "orbit000005.pov").find("location <0.0000,2.0000,7.0000>"), std::string::npos);
  move.Render(6, 8, 6);
}

}  // namespace
}  // namespace vistrel
