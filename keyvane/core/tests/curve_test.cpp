// The curve the window plots: its numbers are those of the frames the series
// writes, read back from the files here with the C library's own reader, and
// a few are worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>

#include <keyvane/curve.h>
#include <keyvane/document.h>
#include <keyvane/scanner.h>
#include <keyvane/series.h>

#include "recording_window.h"
#include "scene_fixture.h"
#include "suite/testing/test_files.h"

namespace keyvane {
namespace {

using suite::test_files::ReadFile;

class CurveTest : public testing::SceneTest {
 protected:
  AnimVariable& Var(const std::string& name) { return *FindVariable(doc, name); }

  // The numbers of NAME's declaration in every written frame, as strtod
  // reads them.
  std::vector<std::vector<double>> WrittenNumbers(const std::string& name) {
    std::vector<std::vector<double>> frames;
    const std::regex declaration("#declare " + name + " = ([^;\\n]*)");
    const std::regex number("-?[0-9]+(\\.[0-9]*)?|-?\\.[0-9]+");
    for (std::uint32_t t = 1; t <= doc.frameCount; ++t) {
      const std::string text = ReadFile(SeriesFrameName(dir / "anim.pov", t));
      std::smatch found;
      EXPECT_TRUE(std::regex_search(text, found, declaration)) << t;
      const std::string value = found[1];
      std::vector<double> numbers;
      for (auto it = std::sregex_iterator(value.begin(), value.end(), number); it != std::sregex_iterator(); ++it) {
        numbers.push_back(std::strtod(it->str().c_str(), nullptr));
      }
      frames.push_back(numbers);
    }
    return frames;
  }
};

TEST_F(CurveTest, PlottedSamplesAreTheWrittenFrames) {
  Open(
      "#declare Pos = <0, 0, 0>;\n"
      "#declare Glow = rgb <1, 0.5, 0>;\n"
      "#declare R = 1;\n");
  Key("Pos", "5", "<4, -8, 2>");
  Key("Pos", "9", "<0, 0, 2>");
  Var("Pos").motion = Motion::Ease;
  Key("Glow", "9", "rgb <0, 0, 1>");
  Var("Glow").motion = Motion::Smooth;
  Key("R", "3", "0.1");
  Key("R", "9", "1");
  Var("R").motion = Motion::Smooth;
  doc.frameCount = 10;

  std::vector<VariableCurve> curves;
  for (const char* name : {"Pos", "Glow", "R"}) curves.push_back(CurveOf(Var(name), doc.frameCount));
  ASSERT_TRUE(WriteSceneSeries(doc, dir / "anim.pov", window));

  const char* names[] = {"Pos", "Glow", "R"};
  for (std::size_t v = 0; v < curves.size(); ++v) {
    SCOPED_TRACE(names[v]);
    const std::vector<std::vector<double>> written = WrittenNumbers(names[v]);
    const VariableCurve& curve = curves[v];
    ASSERT_EQ(curve.lastFrame, 10u);
    ASSERT_EQ(curve.lines.size(), written.front().size());
    for (std::size_t f = 0; f < written.size(); ++f) {
      for (std::size_t line = 0; line < curve.lines.size(); ++line) {
        ASSERT_EQ(curve.lines[line].values.size(), 10u);
        EXPECT_NEAR(curve.lines[line].values[f], written[f][line], 1e-5) << "frame " << f + 1 << " line " << line;
      }
    }
  }
  // Worked out by hand: eased half-way from <0,0,0> (frame 1) to <4,-8,2>
  // (frame 5) at frame 3, at rest on the keyframe at frame 5.
  EXPECT_NEAR(curves[0].lines[0].values[2], 2, 1e-6);
  EXPECT_NEAR(curves[0].lines[1].values[2], -4, 1e-6);
  EXPECT_NEAR(curves[0].lines[1].values[4], -8, 1e-6);
  EXPECT_EQ(curves[0].lines[2].label, "z");
  EXPECT_EQ(curves[1].lines[0].label, "1");
  EXPECT_EQ(curves[2].lines[0].label, "R");
  EXPECT_EQ(curves[0].keyframes, (std::vector<std::uint64_t>{1, 5, 9}));
  // The smooth radius keyed 1, 0.1, 1 never dips below its lowest keyframe.
  for (double r : curves[2].lines[0].values) EXPECT_GE(r, 0.1 - 1e-9);
}

TEST_F(CurveTest, TextsThatDoNotBlendAreSteps) {
  Open(
      "#declare Sky = \"day\";\n"
      "#declare Shape = sphere { 0, 1 };\n"
      "#declare UV = <0.2, 0.8>;\n");
  Key("Sky", "4", "\"night\"");
  Key("Shape", "3", "box { -1, 1 }");
  Key("UV", "6", "<1.2, 1.8>");
  doc.frameCount = 0;  // up to the last keyframe

  const VariableCurve sky = CurveOf(Var("Sky"), doc.frameCount);
  EXPECT_EQ(sky.lastFrame, 4u);
  EXPECT_TRUE(sky.lines.empty());
  ASSERT_EQ(sky.steps.size(), 2u);
  EXPECT_EQ(sky.steps[0].frame, 1u);
  EXPECT_EQ(sky.steps[0].text, "\"day\"");
  EXPECT_EQ(sky.steps[1].frame, 4u);
  EXPECT_EQ(sky.steps[1].text, "\"night\"");

  const VariableCurve shape = CurveOf(Var("Shape"), doc.frameCount);
  ASSERT_EQ(shape.steps.size(), 2u);
  EXPECT_EQ(shape.steps[1].frame, 3u);
  EXPECT_EQ(shape.steps[1].text, "box { -1, 1 }");

  const VariableCurve uv = CurveOf(Var("UV"), doc.frameCount);
  EXPECT_EQ(uv.lastFrame, 6u);
  ASSERT_EQ(uv.lines.size(), 2u) << "two components, two lines";
  EXPECT_NEAR(uv.lines[1].values.back(), 1.8, 1e-6);
  EXPECT_NEAR(uv.lines[0].values[0], 0.2, 1e-6);
}

// A frame number typed with digits too many: the lines are drawn at a few
// thousand frames, every keyframe among them, each with its written value,
// and a text still steps at the very frame it changes.
TEST_F(CurveTest, ALongCurveIsDrawnAtAFewThousandFrames) {
  Open(
      "#declare R = 0;\n"
      "#declare Sky = \"day\";\n");
  Key("R", "77777", "77776");
  Key("R", "100000", "99999");
  Key("Sky", "77777", "\"night\"");
  doc.frameCount = 0;  // up to the last keyframe

  const VariableCurve r = CurveOf(Var("R"), doc.frameCount);
  EXPECT_EQ(r.lastFrame, 100000u);
  ASSERT_GE(r.drawnFrames.size(), 4096u);
  ASSERT_LE(r.drawnFrames.size(), 4096u + 3);
  EXPECT_EQ(r.drawnFrames.front(), 1u);
  EXPECT_EQ(r.drawnFrames.back(), 100000u);
  EXPECT_TRUE(std::adjacent_find(r.drawnFrames.begin(), r.drawnFrames.end(), std::greater_equal<>()) ==
              r.drawnFrames.end())
      << "ascending, each once";
  EXPECT_TRUE(std::binary_search(r.drawnFrames.begin(), r.drawnFrames.end(), 77777u));
  ASSERT_EQ(r.lines.size(), 1u);
  ASSERT_EQ(r.lines[0].values.size(), r.drawnFrames.size());
  for (std::size_t i = 0; i < r.drawnFrames.size(); ++i) {
    ASSERT_NEAR(r.lines[0].values[i], static_cast<double>(r.drawnFrames[i] - 1), 1e-6) << r.drawnFrames[i];
  }

  const VariableCurve sky = CurveOf(Var("Sky"), doc.frameCount);
  EXPECT_TRUE(sky.drawnFrames.empty());
  ASSERT_EQ(sky.steps.size(), 2u);
  EXPECT_EQ(sky.steps[1].frame, 77777u);
  EXPECT_EQ(sky.steps[1].text, "\"night\"");
}

}  // namespace
}  // namespace keyvane
