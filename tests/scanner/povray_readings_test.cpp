// POV-Ray itself reads each text of readings.h as the table says: it renders
// the text with a probe per name that follows a "#declare" in it, which tells
// which of them it declared, and the picture from the text's camera is the
// picture from a camera at the table's location and look_at.
#include <filesystem>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "readings.h"
#include "suite/testing/child_process.h"
#include "suite/testing/test_files.h"

namespace {

using scanner_readings::Reading;
using suite::test_files::TempDir;

// Something to look at, lit, the same in both pictures.
constexpr const char* kObjects =
    "\nlight_source { <3, 5, -4> rgb 1 }\n"
    "sphere { <0, 0, 0>, 1 pigment { rgb <1, 0, 0> } }\n"
    "plane { y, -1 pigment { checker rgb 0 rgb 1 } }\n";

// Every name that follows "#declare" and blanks anywhere in `scene`, inside
// comments and strings too: the names POV-Ray might declare.
std::set<std::string> Candidates(const std::string& scene) {
  std::set<std::string> names;
  for (std::size_t at = scene.find("#declare"); at != std::string::npos; at = scene.find("#declare", at + 1)) {
    std::size_t begin = at + 8;
    while (begin < scene.size() && scene[begin] == ' ') ++begin;
    std::size_t end = begin;
    while (end < scene.size() && (std::isalnum(static_cast<unsigned char>(scene[end])) || scene[end] == '_')) ++end;
    if (end > begin) names.insert(scene.substr(begin, end - begin));
  }
  return names;
}

// Renders STEM.pov of `dir` into STEM.ppm, 16 x 12; POV-Ray's status and
// messages.
suite::test_process::CommandResult Render(const TempDir& dir, const std::string& stem) {
  return suite::test_process::RunCommand("cd '" + dir.path().string() + "' && povray +I" + stem + ".pov +O" + stem +
                                         ".ppm +W16 +H12 +FP -D +WT1 -GR -GS 2>&1");
}

// The pixels of a 16 x 12 render: the file's last bytes, after a header that
// carries the time of the render.
std::string Pixels(const std::filesystem::path& ppm) {
  constexpr std::size_t kPixelBytes = 16 * 12 * 3;
  const std::string image = suite::test_files::ReadFile(ppm);
  return image.size() < kPixelBytes ? image : image.substr(image.size() - kPixelBytes);
}

class PovRayReadingsTest : public ::testing::TestWithParam<Reading> {
 protected:
  void SetUp() override {
    if (!suite::test_process::OnPath("povray"))
      GTEST_SKIP() << "povray is not installed (scripts/install-deps installs it)";
  }
  TempDir dir;
};

TEST_P(PovRayReadingsTest, PovRayReadsTheTextAsTheTableSays) {
  const Reading& reading = GetParam();
  std::string scene = reading.scene + "\n";
  for (const std::string& name : Candidates(reading.scene)) {
    scene += "#ifdef (" + name + ") #debug \"declared " + name + "\\n\" #end\n";
  }
  suite::test_files::WriteFile(dir / "text.pov", scene + kObjects);
  const suite::test_process::CommandResult text = Render(dir, "text");
  if (!reading.povrayError.empty()) {
    EXPECT_NE(text.status, 0) << text.output;
    EXPECT_NE(text.output.find(reading.povrayError), std::string::npos) << text.output;
    return;
  }
  ASSERT_EQ(text.status, 0) << text.output;
  std::set<std::string> declared;
  std::istringstream lines(text.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("declared ")) declared.insert(line.substr(9));
  }
  EXPECT_EQ(declared, std::set<std::string>(reading.declared.begin(), reading.declared.end()));
  if (reading.location.empty()) return;
  suite::test_files::WriteFile(
      dir / "camera.pov", "camera { location " + reading.location + " look_at " + reading.lookAt + " }\n" + kObjects);
  const suite::test_process::CommandResult camera = Render(dir, "camera");
  ASSERT_EQ(camera.status, 0) << camera.output;
  EXPECT_TRUE(Pixels(dir / "text.ppm") == Pixels(dir / "camera.ppm"))
      << "the text's camera stands at " << reading.location;
}

INSTANTIATE_TEST_SUITE_P(Table, PovRayReadingsTest, ::testing::ValuesIn(scanner_readings::Readings()),
                         [](const ::testing::TestParamInfo<Reading>& row) {
                           return "Text" + std::to_string(row.index);
                         });

}  // namespace
