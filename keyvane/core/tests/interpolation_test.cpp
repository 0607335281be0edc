// Per-frame values: Vector, Float and String keyframes, the statement end,
// the four motions and the values that blend by their shape.
#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/interpolation.h>

namespace keyvane {
namespace {

using Texts = std::vector<std::string>;

// One row of the tables below: a single variable's keyframes and the text its value must have at
// each frame. The comparison is by exact text, so the number of decimals, the spacing and the tail
// after the value count as much as the number itself.
struct InterpolationCase {
  // Also the name googletest gives the case, so in the tables it must be unique within its table
  // and made of letters and digits only. Cases built inside a plain test are not registered and
  // can leave it empty.
  std::string title;
  // Two parallel lists, matched by position. Both hold text, as the document does, which lets a
  // case use a frame of 36893488147419103232 or a value of 1e400 that no built-in number type here
  // could carry.
  Texts frames, values;  // the keyframes
  // In the tables this repeats the first keyframe's value, tail included.
  std::string base;      // the variable's value when the series begins
  // Its length also sets the frame count of the document. An entry more than the last keyframe's
  // frame therefore checks that the value holds after the keyframes end, as the sixth entry of
  // FloatNumbers does with keyframes at 1 and 5.
  Texts expected;        // value after stepping frames 1, 2, ...
  // Left out by the cases that test values rather than motions. For keyframes 0 at frame 1 and 4
  // at frame 5, Linear would give 1 at frame 2, while Ease gives 4 x 0.15625 = 0.625. Hold would
  // stay at 0 until frame 5.
  Motion motion = Motion::Linear;
};

// Plays the series the way a caller steps it: the tracks are prepared once, then each frame writes
// its text into the variable, where it is picked up. The document is changed by this, and its
// variable ends with the value of the last frame.
Texts ValuesPerFrame(AnimDocument& doc) {
  Texts values;
  // Prepared anew on each call, because a track carries a running value from frame to frame and
  // must not bring one over from an earlier series.
  const std::vector<VariableTrack> tracks = PrepareTracks(doc);
  // Frames count from 1 and the last one is included. They are visited in order without gaps, as
  // the running value depends on the steps before it.
  for (std::uint64_t t = 1; t <= doc.frameCount; ++t) {
    tracks[0].Step(doc.variables[0], t);
    // Copied at once, since the next step overwrites the variable's value.
    values.push_back(doc.variables[0].value);
  }
  return values;
}

// Turns a case into a document with one variable, so that the track at index 0 belongs to the
// variable at index 0. Each call builds a fresh document, which gives a test an unstepped variable
// whenever it needs one.
AnimDocument OneVariable(const InterpolationCase& c) {
  AnimDocument doc;
  AnimVariable var;
  var.name = "V";
  var.value = c.base;
  var.keyFrames = c.frames;
  var.keyValues = c.values;
  var.motion = c.motion;
  doc.variables.push_back(var);
  // Only the number of expected texts matters here, not what they say. A test that compares with
  // something else can pass placeholders, such as eleven empty texts for eleven frames.
  doc.frameCount = static_cast<std::uint32_t>(c.expected.size());
  return doc;
}

// Found by googletest through the namespace of its argument, so it has to stay beside the type.
// Without it a failing case would be printed as raw bytes instead of its title.
void PrintTo(const InterpolationCase& c, std::ostream* out) { *out << c.title; }

// Holds no state, as each case builds its own document. The tables below all run through this one
// fixture, and their prefixes keep the names of their tests apart.
class InterpolationTest : public ::testing::TestWithParam<InterpolationCase> {};

// SmoothPeakDoesNotOvershoot shows how an expected text comes about. From 1 to 0.1 over four
// frames, the curve starts with a slope of -0.45 per frame and arrives flat. Halfway, at frame 3,
// the two ends give 0.5 x 1 + 0.5 x 0.1 = 0.55 and the slope adds 0.125 x 4 x -0.45 = -0.225,
// which makes 0.32500.
TEST_P(InterpolationTest, ValuesOfEachFrame) {
  AnimDocument doc = OneVariable(GetParam());
  EXPECT_EQ(ValuesPerFrame(doc), GetParam().expected);
  // When this second run is called, the variable still holds the last value of the first one. The
  // result must come from the keyframes alone, even where the first keyframe lies after frame 1.
  EXPECT_EQ(ValuesPerFrame(doc), GetParam().expected) << "a second series starts afresh";
}

// The opening value of a plain numeric vector is printed with six decimals, while the frames
// stepped after it have five. The difference is part of the expected output, so the two forms
// cannot be exchanged.
const std::string kZero6 = "<0.000000,0.000000,0.000000>";
// The five-decimal form of a stepped value. TwoVectors uses it twice, for the frame of its last
// keyframe and for the held frame after it.
const std::string kTen = "<10.00000,20.00000,30.00000>";

// The tail of the first keyframe replaces that of the later ones: "night"; in Strings comes out
// with the first keyframe's comment, and the semicolon of the second keyframe in
// VectorWithoutSemicolon is dropped. A vector followed by a keyframe of another kind keeps its
// value to the end, even past a later vector. A number followed by a name switches instead:
// FloatNumbersThenHeld writes 2 as the keyframe has it at frame 4, and pi at frame 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolationTest,
    ::testing::Values(
        InterpolationCase{
            "TwoVectors",
            {"1", "11"},
            {"<0,0,0>", "<10,20,30>"},
            "<0,0,0>",
            {kZero6, "<1.00000,2.00000,3.00000>", "<2.00000,4.00000,6.00000>", "<3.00000,6.00000,9.00000>",
             "<4.00000,8.00000,12.00000>", "<5.00000,10.00000,15.00000>", "<6.00000,12.00000,18.00000>",
             "<7.00000,14.00000,21.00000>", "<8.00000,16.00000,24.00000>", "<9.00000,18.00000,27.00000>", kTen, kTen}},
        InterpolationCase{"ThreeVectors",
                          {"1", "3", "5"},
                          {"<0,0,0>", "<2,0,0>", "<2,4,0>"},
                          "<0,0,0>",
                          {kZero6, "<1.00000,0.00000,0.00000>", "<2.00000,0.00000,0.00000>",
                           "<2.00000,2.00000,0.00000>", "<2.00000,4.00000,0.00000>"}},
        InterpolationCase{
            "Thirds",
            {"1", "4", "7"},
            {"<0,0,0>", "<1,0,0>", "<2,0,0>"},
            "<0,0,0>",
            {kZero6, "<0.33333,0.00000,0.00000>", "<0.66667,0.00000,0.00000>", "<1.00000,0.00000,0.00000>",
             "<1.33333,0.00000,0.00000>", "<1.66667,0.00000,0.00000>", "<2.00000,0.00000,0.00000>"}},
        InterpolationCase{"OneVectorKeyframe", {"1"}, {"<1, 2, 3>"}, "<1, 2, 3>", {"<1, 2, 3>", "<1, 2, 3>"}},
        // The first keyframe's tail (';' and comment) ends every value written.
        InterpolationCase{
            "VectorTail",
            {"1", "3"},
            {"<0,0,0>; // start", "<2,2,2>"},
            "<0,0,0>; // start",
            {kZero6 + "; // start", "<1.00000,1.00000,1.00000>; // start", "<2.00000,2.00000,2.00000>; // start"}},
        InterpolationCase{"VectorWithoutSemicolon",
                          {"1", "2"},
                          {"<0,0,0>", "<1,1,1>;"},
                          "<0,0,0>",
                          {kZero6, "<1.00000,1.00000,1.00000>"}},
        InterpolationCase{"VectorThenOtherKind",
                          {"1", "2", "3"},
                          {"<0,0,0>;", "clock", "<5,5,5>"},
                          "<0,0,0>;",
                          {kZero6 + ";", kZero6 + ";", kZero6 + ";"}},
        InterpolationCase{"FloatNumbers",
                          {"1", "5"},
                          {"0.6;", "1.0"},
                          "0.6;",
                          {"0.600000;", "0.70000;", "0.80000;", "0.90000;", "1.00000;", "1.00000;"}},
        // A numeric interval after one of another kind starts from its first number.
        InterpolationCase{"FloatHeldThenNumbers",
                          {"1", "3", "5"},
                          {"clock;", "2", "4"},
                          "clock;",
                          {"clock;", "clock;", "2;", "3.00000;", "4.00000;"}},
        InterpolationCase{"FloatNumbersThenHeld",
                          {"1", "3", "5"},
                          {"0", "2", "pi"},
                          "0",
                          {"0.000000", "1.00000", "2.00000", "2", "pi"}},
        InterpolationCase{"OneFloatKeyframe", {"1"}, {"2;"}, "2;", {"2;", "2;"}},
        InterpolationCase{
            "Strings",
            {"1", "3", "4"},
            {"\"day\"; // sky", "\"dusk\"", "\"night\";"},
            "\"day\"; // sky",
            {"\"day\"; // sky", "\"day\"; // sky", "\"dusk\"; // sky", "\"night\"; // sky", "\"night\"; // sky"}},
        InterpolationCase{"OneStringKeyframe", {"1"}, {"\"a\""}, "\"a\"", {"\"a\"", "\"a\""}},
        // Keyframes after frame 1 only (from a project file): frame 1 keeps the base.
        InterpolationCase{"FirstKeyframeLater",
                          {"3", "5"},
                          {"<2,0,0>", "<4,0,0>"},
                          "<2,0,0>",
                          {"<2.000000,0.000000,0.000000>", "<2.000000,0.000000,0.000000>",
                           "<2.000000,0.000000,0.000000>", "<3.00000,0.00000,0.00000>", "<4.00000,0.00000,0.00000>"}}),
    [](const auto& param) { return param.param.title; });

// The motions, against values worked out by hand: ease at u = 0.25 gives
// s = 0.15625 and at 0.5 gives 0.5; the smooth values are the monotone cubic
// of motion_test's tangents, evaluated independently of the code under test.
INSTANTIATE_TEST_SUITE_P(
    Motions, InterpolationTest,
    ::testing::Values(
        InterpolationCase{"EaseFloat",
                          {"1", "5"},
                          {"0;", "4"},
                          "0;",
                          {"0.000000;", "0.62500;", "2.00000;", "3.37500;", "4.00000;", "4.00000;"},
                          Motion::Ease},
        InterpolationCase{"EaseVector",
                          {"1", "5"},
                          {"<0,0,0>", "<4,8,-4>"},
                          "<0,0,0>",
                          {kZero6, "<0.62500,1.25000,-0.62500>", "<2.00000,4.00000,-2.00000>",
                           "<3.37500,6.75000,-3.37500>", "<4.00000,8.00000,-4.00000>"},
                          Motion::Ease},
        // h = 2, 6: m = 29/24, 12/37, and 0 at the end whose estimate turns back.
        InterpolationCase{"SmoothThreeUneven",
                          {"1", "3", "9"},
                          {"0", "2", "3"},
                          "0",
                          {"0.000000", "1.22100", "2.00000", "2.29930", "2.54755", "2.74324", "2.88488", "2.97097",
                           "3.00000", "3.00000"},
                          Motion::Smooth},
        // z: slopes 0.5, 0, 0 give m = 9/14, 0, 0, 0.
        InterpolationCase{"SmoothFourUneven",
                          {"1", "3", "8", "10"},
                          {"<0,0,0>", "<2,0,1>", "<3,0,1>", "<0,0,1>"},
                          "<0,0,0>",
                          {kZero6, "<1.21504,0.00000,0.66071>", "<2.00000,0.00000,1.00000>",
                           "<2.33979,0.00000,1.00000>", "<2.61726,0.00000,1.00000>", "<2.82484,0.00000,1.00000>",
                           "<2.95495,0.00000,1.00000>", "<3.00000,0.00000,1.00000>", "<1.99643,0.00000,1.00000>",
                           "<0.00000,0.00000,1.00000>", "<0.00000,0.00000,1.00000>"},
                          Motion::Smooth},
        // Two equal keyframes hold the value flat, with no dip or bump.
        InterpolationCase{"SmoothFlatPair",
                          {"1", "4", "7"},
                          {"2", "2", "5"},
                          "2",
                          {"2.000000", "2.00000", "2.00000", "2.00000", "2.44444", "3.55556", "5.00000", "5.00000"},
                          Motion::Smooth},
        // A radius keyed 1, 0.1, 1 never goes below 0.1.
        InterpolationCase{"SmoothPeakDoesNotOvershoot",
                          {"1", "5", "9"},
                          {"1", "0.1", "1"},
                          "1",
                          {"1.000000", "0.60625", "0.32500", "0.15625", "0.10000", "0.15625", "0.32500", "0.60625",
                           "1.00000", "1.00000"},
                          Motion::Smooth},
        InterpolationCase{"SmoothTwoKeyframesIsLinear",
                          {"1", "3"},
                          {"0", "1"},
                          "0",
                          {"0.000000", "0.50000", "1.00000"},
                          Motion::Smooth},
        InterpolationCase{"HoldVector",
                          {"1", "3", "5"},
                          {"<0,0,0>", "<2,0,0>", "<2,4,0>"},
                          "<0,0,0>",
                          {kZero6, "<0.00000,0.00000,0.00000>", "<2.00000,0.00000,0.00000>",
                           "<2.00000,0.00000,0.00000>", "<2.00000,4.00000,0.00000>", "<2.00000,4.00000,0.00000>"},
                          Motion::Hold},
        InterpolationCase{"HoldShape",
                          {"1", "3"},
                          {"rgb <1,0,0>", "rgb <0,0,1>"},
                          "rgb <1,0,0>",
                          {"rgb <1,0,0>", "rgb <1.00000,0.00000,0.00000>", "rgb <0.00000,0.00000,1.00000>"},
                          Motion::Hold},
        InterpolationCase{"EaseShape",
                          {"1", "5"},
                          {"rgb <1,0,0>;", "rgb <0,0,1>"},
                          "rgb <1,0,0>;",
                          {"rgb <1,0,0>;", "rgb <0.84375,0.00000,0.15625>;", "rgb <0.50000,0.00000,0.50000>;"},
                          Motion::Ease},
        // No curve through numbers beyond the double range: they switch.
        InterpolationCase{"SmoothInfinity",
                          {"1", "3", "5"},
                          {"0", "1e400", "2"},
                          "0",
                          {"0.000000", "0", "1e400", "1e400", "2"},
                          Motion::Smooth},
        InterpolationCase{"EaseInfiniteShape",
                          {"1", "3"},
                          {"rgb <1e400,0,0>", "rgb <0,0,0>"},
                          "rgb <1e400,0,0>",
                          {"rgb <1e400,0,0>", "rgb <1e400,0,0>", "rgb <0,0,0>"},
                          Motion::Ease},
        // Frames that meet as 64-bit floats, far beyond any series: the
        // reachable interval before them is still a curve.
        InterpolationCase{"SmoothFramesBeyondDoubles",
                          {"1", "3", "9007199254740992", "9007199254740993"},
                          {"0", "2", "4", "6"},
                          "0",
                          {"0.000000", "1.25000", "2.00000", "2.00000"},
                          Motion::Smooth},
        // Strings and Floats of other shapes switch at their keyframes in every motion.
        InterpolationCase{
            "SmoothStrings", {"1", "3"}, {"\"a\"", "\"b\""}, "\"a\"", {"\"a\"", "\"a\"", "\"b\""}, Motion::Smooth},
        InterpolationCase{"EaseOtherShapes", {"1", "3"}, {"x*2", "y*3"}, "x*2", {"x*2", "x*2", "y*3"}, Motion::Ease}),
    [](const auto& param) { return param.param.title; });

// Texts of the same shape blend, number by number, printed as Vector
// components; different shapes switch at the later keyframe.
INSTANTIATE_TEST_SUITE_P(
    Shapes, InterpolationTest,
    ::testing::Values(
        InterpolationCase{"Colour",
                          {"1", "3"},
                          {"rgb <1, 0.5, 0>; // glow", "rgb <0, 0, 1>"},
                          "rgb <1, 0.5, 0>; // glow",
                          {"rgb <1, 0.5, 0>; // glow", "rgb <0.50000, 0.25000, 0.50000>; // glow",
                           "rgb <0.00000, 0.00000, 1.00000>; // glow", "rgb <0.00000, 0.00000, 1.00000>; // glow"}},
        InterpolationCase{"FiveComponentColour",
                          {"1", "2"},
                          {"rgbft <1,1,1,0,0>", "rgbft <0,0,0,0.5,1>"},
                          "rgbft <1,1,1,0,0>",
                          {"rgbft <1,1,1,0,0>", "rgbft <0.00000,0.00000,0.00000,0.50000,1.00000>"}},
        InterpolationCase{
            "ColourWords",
            {"1", "3"},
            {"color red 1 green 0.5", "color red 0 green 1"},
            "color red 1 green 0.5",
            {"color red 1 green 0.5", "color red 0.50000 green 0.75000", "color red 0.00000 green 1.00000"}},
        InterpolationCase{"Expression", {"1", "3"}, {"x*2", "x*3"}, "x*2", {"x*2", "x*2.50000", "x*3.00000"}},
        // A value of four components is a Float of its shape.
        InterpolationCase{"FourComponents",
                          {"1", "3"},
                          {"<1,2,3,4>", "<2,3,4,5>"},
                          "<1,2,3,4>",
                          {"<1,2,3,4>", "<1.50000,2.50000,3.50000,4.50000>", "<2.00000,3.00000,4.00000,5.00000>"}},
        InterpolationCase{"ColourThenOtherShape",
                          {"1", "3"},
                          {"rgb <1,0,0>", "rgbf <1,0,0,0>"},
                          "rgb <1,0,0>",
                          {"rgb <1,0,0>", "rgb <1,0,0>", "rgbf <1,0,0,0>"}},
        // Two components stay two.
        InterpolationCase{"TwoComponents",
                          {"1", "3"},
                          {"<0.5, 0.25>;", "<1.5, 1.25>"},
                          "<0.5, 0.25>;",
                          {"<0.500000,0.250000>;", "<1.00000,0.75000>;", "<1.50000,1.25000>;"}},
        InterpolationCase{
            "TwoComponentsOneKeyframe", {"1"}, {"<0.2, 0.8>;"}, "<0.2, 0.8>;", {"<0.2, 0.8>;", "<0.2, 0.8>;"}},
        // A Vector that is not plain numbers is written as it stands where
        // it holds, blends with one of its shape, switches to another shape.
        InterpolationCase{"VectorOfNamesBlendsWithItsShape",
                          {"1", "3"},
                          {"<Spread, 0, 0>", "<Spread, 0, 2>"},
                          "<Spread, 0, 0>",
                          {"<Spread, 0, 0>", "<Spread, 0.00000, 1.00000>", "<Spread, 0.00000, 2.00000>"}},
        InterpolationCase{"VectorOfNamesSwitches",
                          {"1", "3", "5"},
                          {"<Spread, 0, 0>;", "<4,4,4>", "<8,8,8>"},
                          "<Spread, 0, 0>;",
                          {"<Spread, 0, 0>;", "<Spread, 0, 0>;", "<4,4,4>;", "<6.00000,6.00000,6.00000>;",
                           "<8.00000,8.00000,8.00000>;"}},
        // Where an interval switches, the earlier keyframe holds as it stands.
        InterpolationCase{"NumbersThenExpression",
                          {"1", "3"},
                          {"<0,0,0>", "<-2+rand(R1)*4, 0, 1>"},
                          "<0,0,0>",
                          {kZero6, "<0,0,0>", "<-2+rand(R1)*4, 0, 1>"}}),
    [](const auto& param) { return param.param.title; });

// Values sampled from a variable must match the stepped ones text for text, or a view built on
// samples would differ from the frames written. This is a plain test that takes no case from the
// tables and does not use the fixture above.
TEST(InterpolationTest, SampledValuesAreTheSteppedOnes) {
  for (Motion motion : {Motion::Linear, Motion::Ease, Motion::Smooth, Motion::Hold}) {
    // The gaps of three and five frames differ, and eleven frames run two past the last keyframe.
    // With Linear, x rises by 1 per frame up to 3 at frame 4, then falls by 0.4, so frame 5 is
    // <2.60000,0.40000,1.00000>.
    InterpolationCase c{"", {"1", "4", "9"}, {"<0,1,0>", "<3,0,1>", "<1,2,1>"}, "<0,1,0>", Texts(11), motion};
    AnimDocument doc = OneVariable(c);
    const Texts stepped = ValuesPerFrame(doc);
    // Built again from the case, because stepping has overwritten the value of the variable in the
    // document.
    const AnimVariable before = OneVariable(c).variables[0];
    // The motion's name tells which turn of the loop failed.
    EXPECT_EQ(SampleValues(before, 11), stepped) << MotionName(motion);
  }
}

// The comparison is exact on purpose. A component that had passed through a 32-bit float would
// come back as about 0.1000000015 and differ from the 64-bit 0.1.
TEST(InterpolationTest, ComponentsEnterTheSumsWithSixtyFourBits) {
  AnimDocument doc = OneVariable({"", {"1", "2"}, {"<0.1,0,0>", "<0.1,0,0>"}, "", {"", ""}});
  // Read straight after the preparation, with no frame stepped, so this is the first keyframe's
  // component as it was parsed and no sum has touched it.
  EXPECT_EQ(PrepareTracks(doc)[0].Running().x, 0.1);
}

// The second keyframe lies at 2 to the power of 65, which a 64-bit frame counter cannot reach. The
// interval must still have its true length: 1 / 2^65 is about 2.71051e-20 per frame, the value
// expected at frame 2. A frame number cut down to the 64-bit limit would give about twice that.
TEST(InterpolationTest, FramesBeyondSixtyFourBitsAreNeverReached) {
  AnimDocument doc = OneVariable({"", {"1", "36893488147419103232"}, {"0", "1"}, "0", {"", ""}});
  // The one step is too small for "%.5f": it keeps its digits.
  EXPECT_EQ(ValuesPerFrame(doc), (Texts{"0.000000", "0.0000000000000000000271051"}));
  // The tracks used for the texts above were local to that call, so a new set is prepared and
  // stepped here to look at the step itself.
  const std::vector<VariableTrack> tracks = PrepareTracks(doc);  // the running vector is the track's
  for (std::uint64_t t = 1; t <= doc.frameCount; ++t) tracks[0].Step(doc.variables[0], t);
  // Checks the number behind the text: the step is tiny but must not have collapsed to zero, which
  // would freeze the value for the whole series.
  EXPECT_GT(tracks[0].RunningStep().x, 0);
}

}  // namespace
}  // namespace keyvane
