// Per-frame values: Vector, Float and String keyframes and the statement end.
#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/interpolation.h>

namespace keyvane {
namespace {

using Texts = std::vector<std::string>;

struct InterpolationCase {
  std::string title;
  Texts frames, values;  // the keyframes
  std::string base;      // the variable's value when the series begins
  Texts expected;        // value after stepping frames 1, 2, ...
};

Texts ValuesPerFrame(AnimDocument& doc) {
  Texts values;
  PrepareInterpolation(doc);
  for (std::uint64_t t = 1; t <= doc.frameCount; ++t) {
    StepVariable(doc, t, 0);
    values.push_back(doc.variables[0].value);
  }
  return values;
}

AnimDocument OneVariable(const InterpolationCase& c) {
  AnimDocument doc;
  AnimVariable var;
  var.name = "V";
  var.value = c.base;
  var.keyFrames = c.frames;
  var.keyValues = c.values;
  doc.variables.push_back(var);
  doc.frameCount = static_cast<std::uint32_t>(c.expected.size());
  return doc;
}

void PrintTo(const InterpolationCase& c, std::ostream* out) { *out << c.title; }

class InterpolationTest : public ::testing::TestWithParam<InterpolationCase> {};

TEST_P(InterpolationTest, ValuesOfEachFrame) {
  AnimDocument doc = OneVariable(GetParam());
  EXPECT_EQ(ValuesPerFrame(doc), GetParam().expected);
  EXPECT_EQ(ValuesPerFrame(doc), GetParam().expected) << "a second series starts afresh";
}

const std::string kZero6 = "<0.000000,0.000000,0.000000>";
const std::string kTen = "<10.00000,20.00000,30.00000>";

INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolationTest,
    ::testing::Values(
        InterpolationCase{"TwoVectors", {"1", "11"}, {"<0,0,0>", "<10,20,30>"}, "<0,0,0>",
                          {kZero6, "<1.00000,2.00000,3.00000>", "<2.00000,4.00000,6.00000>",
                           "<3.00000,6.00000,9.00000>", "<4.00000,8.00000,12.00000>", "<5.00000,10.00000,15.00000>",
                           "<6.00000,12.00000,18.00000>", "<7.00000,14.00000,21.00000>", "<8.00000,16.00000,24.00000>",
                           "<9.00000,18.00000,27.00000>", kTen, kTen}},
        InterpolationCase{"ThreeVectors", {"1", "3", "5"}, {"<0,0,0>", "<2,0,0>", "<2,4,0>"}, "<0,0,0>",
                          {kZero6, "<1.00000,0.00000,0.00000>", "<2.00000,0.00000,0.00000>",
                           "<2.00000,2.00000,0.00000>", "<2.00000,4.00000,0.00000>"}},
        InterpolationCase{"Thirds", {"1", "4", "7"}, {"<0,0,0>", "<1,0,0>", "<2,0,0>"}, "<0,0,0>",
                          {kZero6, "<0.33333,0.00000,0.00000>", "<0.66667,0.00000,0.00000>",
                           "<1.00000,0.00000,0.00000>", "<1.33333,0.00000,0.00000>", "<1.66667,0.00000,0.00000>",
                           "<2.00000,0.00000,0.00000>"}},
        InterpolationCase{"OneVectorKeyframe", {"1"}, {"<1, 2, 3>"}, "<1, 2, 3>", {"<1, 2, 3>", "<1, 2, 3>"}},
        // The first keyframe's tail (';' and comment) ends every value written.
        InterpolationCase{"VectorTail", {"1", "3"}, {"<0,0,0>; // start", "<2,2,2>"}, "<0,0,0>; // start",
                          {kZero6 + "; // start", "<1.00000,1.00000,1.00000>; // start",
                           "<2.00000,2.00000,2.00000>; // start"}},
        InterpolationCase{"VectorWithoutSemicolon", {"1", "2"}, {"<0,0,0>", "<1,1,1>;"}, "<0,0,0>",
                          {kZero6, "<1.00000,1.00000,1.00000>"}},
        InterpolationCase{"VectorThenOtherKind", {"1", "2", "3"}, {"<0,0,0>;", "clock", "<5,5,5>"}, "<0,0,0>;",
                          {kZero6 + ";", kZero6 + ";", kZero6 + ";"}},
        InterpolationCase{"FloatNumbers", {"1", "5"}, {"0.6;", "1.0"}, "0.6;",
                          {"0.600000;", "0.70000;", "0.80000;", "0.90000;", "1.00000;", "1.00000;"}},
        // A numeric interval after one of another kind starts from its first number.
        InterpolationCase{"FloatHeldThenNumbers", {"1", "3", "5"}, {"clock;", "2", "4"}, "clock;",
                          {"clock;", "clock;", "2;", "3.00000;", "4.00000;"}},
        InterpolationCase{"FloatNumbersThenHeld", {"1", "3", "5"}, {"0", "2", "pi"}, "0",
                          {"0.000000", "1.00000", "2.00000", "2", "pi"}},
        InterpolationCase{"OneFloatKeyframe", {"1"}, {"2;"}, "2;", {"2;", "2;"}},
        InterpolationCase{"Strings", {"1", "3", "4"}, {"\"day\"; // sky", "\"dusk\"", "\"night\";"}, "\"day\"; // sky",
                          {"\"day\"; // sky", "\"day\"; // sky", "\"dusk\"; // sky", "\"night\"; // sky",
                           "\"night\"; // sky"}},
        InterpolationCase{"OneStringKeyframe", {"1"}, {"\"a\""}, "\"a\"", {"\"a\"", "\"a\""}},
        // Keyframes after frame 1 only (from a project file): frame 1 keeps the base.
        InterpolationCase{"FirstKeyframeLater", {"3", "5"}, {"<2,0,0>", "<4,0,0>"}, "<2,0,0>",
                          {"<2.000000,0.000000,0.000000>", "<2.000000,0.000000,0.000000>",
                           "<2.000000,0.000000,0.000000>", "<3.00000,0.00000,0.00000>",
                           "<4.00000,0.00000,0.00000>"}}),
    [](const auto& param) { return param.param.title; });

TEST(InterpolationTest, ComponentsEnterTheSumsWithThirtyTwoBits) {
  AnimDocument doc = OneVariable({"", {"1", "2"}, {"<0.1,0,0>", "<0.1,0,0>"}, "", {"", ""}});
  PrepareInterpolation(doc);
  EXPECT_EQ(doc.variables[0].runX, 0.100000001490116119384765625);
}

TEST(InterpolationTest, FramesBeyondSixtyFourBitsAreNeverReached) {
  AnimDocument doc = OneVariable({"", {"1", "36893488147419103232"}, {"0", "1"}, "0", {"", ""}});
  EXPECT_EQ(ValuesPerFrame(doc), (Texts{"0.000000", "0.00000"}));
  EXPECT_GT(doc.variables[0].stepX, 0);
}

}  // namespace
}  // namespace keyvane
