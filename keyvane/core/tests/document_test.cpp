// The keyframe model and the Insert Keyframe checks.
#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/keyframe_input.h>
#include <keyvane/values.h>

namespace keyvane {
namespace {

using Frames = std::vector<std::string>;

// One insertion: the frame as typed and the index the new keyframe must get, or none when it must
// be refused.
struct InsertStep {
  std::string frame;
  std::optional<std::size_t> position;
};

// The steps run in turn on one variable, so each position counts the keyframes that earlier steps
// put in.
struct InsertCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits only.
  std::string title;
  Frames start;
  std::vector<InsertStep> steps;
  Frames result;
};

// GoogleTest finds this overload by the argument's type and shows the title in place of a dump of
// the struct.
void PrintTo(const InsertCase& c, std::ostream* out) { *out << c.title; }

class InsertKeyframeTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertKeyframeTest, PlacesAfterThePredecessor) {
  const InsertCase& c = GetParam();
  AnimVariable var;
  var.keyFrames = c.start;
  // Each value carries its frame's text, so a value that slips away from its keyframe shows in the
  // last loop.
  for (const std::string& frame : c.start) var.keyValues.push_back("v" + frame);
  for (const InsertStep& step : c.steps) {
    EXPECT_EQ(InsertKeyframe(var, step.frame, "v" + step.frame), step.position) << step.frame;
  }
  EXPECT_EQ(var.keyFrames, c.result);
  // Stops the test here on a mismatch, because the loop below indexes keyValues by the size of
  // keyFrames.
  ASSERT_EQ(var.keyValues.size(), var.keyFrames.size());
  for (std::size_t i = 0; i < var.keyFrames.size(); ++i) EXPECT_EQ(var.keyValues[i], "v" + var.keyFrames[i]);
}

constexpr std::optional<std::size_t> kRefused = std::nullopt;

// A keyframe goes behind the nearest one below it in number. In LeadingZeros "05" equals "5" as a
// number but not as a text, so it is accepted and lands behind "1", at 1; "7" then follows "5", at
// 3. In Ordered the second "10" is refused because that very text is there already. "01" is
// refused beside "1" and "5" since nothing is below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertKeyframeTest,
    ::testing::Values(
        InsertCase{"Ordered", {"1"}, {{"10", 1}, {"5", 1}, {"10", kRefused}}, {"1", "5", "10"}},
        InsertCase{"LeadingZeros", {"1", "5", "10"}, {{"05", 1}, {"7", 3}}, {"1", "05", "5", "7", "10"}},
        InsertCase{"FarFromItsPredecessor", {"1"}, {{"1000", 1}}, {"1", "1000"}},
        // Numbers beyond 64 bits (2^64 = 18446744073709551616) compare exactly.
        InsertCase{
            "TwentyDigits",
            {"1", "18446744073709551616"},
            {{"18446744073709551617", 2}, {"18446744073709551615", 1}, {"99999999999999999999", 4}},
            {"1", "18446744073709551615", "18446744073709551616", "18446744073709551617", "99999999999999999999"}},
        InsertCase{"FirstOfEqualTexts", {"1", "3", "3", "9"}, {{"4", 2}}, {"1", "3", "4", "3", "9"}},
        // Without a predecessor the keyframe is refused and nothing changes.
        InsertCase{"NothingBelow", {"1", "5"}, {{"0", kRefused}, {"01", kRefused}, {"", kRefused}}, {"1", "5"}},
        InsertCase{"NoKeyframes", {}, {{"5", kRefused}}, {}}),
    [](const auto& param) { return param.param.title; });

// Addresses are compared, so the search must answer the variable in the document and not a copy.
// Of two with the same name the first wins, and letter case counts.
TEST(ModelTest, FindsByExactName) {
  AnimDocument doc;
  doc.variables.resize(3);
  doc.variables[0].name = "Pos";
  doc.variables[1].name = "A";
  doc.variables[2].name = "A";
  EXPECT_EQ(FindVariable(doc, "pos"), nullptr);
  EXPECT_EQ(FindVariable(doc, "Pos"), &doc.variables[0]);
  EXPECT_EQ(FindVariable(doc, "A"), &doc.variables[1]);
  EXPECT_EQ(&VariableAt(doc, 2), &doc.variables[2]);
}

// The base value becomes the keyframe at frame 1. Clearing takes the variables and the selection
// but leaves the scene text.
TEST(ModelTest, BaseKeyframesAndClearing) {
  AnimDocument doc;
  doc.variables.resize(1);
  doc.variables[0].value = "1";
  doc.sceneText = "scene";
  // Set so that clearing has a selection to take back.
  doc.currentVariable = 0;
  AddBaseKeyframes(doc);
  EXPECT_EQ(doc.variables[0].keyFrames, Frames{"1"});
  EXPECT_EQ(doc.variables[0].keyValues, Frames{"1"});
  ClearVariables(doc);
  EXPECT_TRUE(doc.variables.empty());
  EXPECT_FALSE(doc.currentVariable);
  EXPECT_EQ(doc.sceneText, "scene");
}

TEST(ModelTest, DescribesEachKind) {
  const ValueView vector = DescribeValue("<1,2,3>;");
  EXPECT_EQ(vector.kindLabel, "Vector");
  // Exact comparison is fine here: small whole numbers have exact float forms.
  EXPECT_EQ(std::tie(vector.x, vector.y, vector.z), std::make_tuple(1.0f, 2.0f, 3.0f));
  // The joined text is empty only if both parts are.
  EXPECT_EQ(vector.floatText + vector.stringText, "");
  const ValueView number = DescribeValue("2.5");
  EXPECT_EQ(number.kindLabel, "Float");
  EXPECT_EQ(number.floatText, "2.5");
  EXPECT_EQ(number.stringText, "");
  // A number fills floatText alone; the vector fields stay at zero.
  EXPECT_EQ(std::tie(number.x, number.y, number.z), std::make_tuple(0.0f, 0.0f, 0.0f));
  const ValueView text = DescribeValue("\"abc\";");
  EXPECT_EQ(text.kindLabel, "String");
  // The quotes and the closing ';' stay in the text.
  EXPECT_EQ(text.stringText, "\"abc\";");
  EXPECT_EQ(text.floatText, "");
  EXPECT_EQ(KindFromLabel("String"), ValueKind::String);
  EXPECT_EQ(KindFromLabel("string"), std::nullopt);
}

// One input and its outcome: either the error expected or, when that is empty, the text to be
// stored.
struct InputCase {
  ValueKind kind;
  // In the cases below the fields run: frame, three vector components, string, float.
  KeyframeInput input;
  std::optional<std::pair<std::string, std::string>> error;  // message, caption
  std::string value;                                         // stored when accepted
};

void PrintTo(const InputCase& c, std::ostream* out) {
  *out << KindLabel(c.kind) << " frame " << ::testing::PrintToString(c.input.frame);
}

class KeyframeInputTest : public ::testing::TestWithParam<InputCase> {};

// A missing frame is reported before the value is looked at: the vector case with every field
// blank expects kNoFrame, not kVectorFields.
TEST_P(KeyframeInputTest, ChecksInTheDialogsOrder) {
  const InputCase& c = GetParam();
  const std::optional<KeyframeError> error = CheckKeyframeInput(c.kind, c.input);
  // Must stop the test on a mismatch, since the lines below read c.error whenever there is an
  // error.
  ASSERT_EQ(error.has_value(), c.error.has_value()) << (error ? error->message : "accepted");
  if (error) {
    EXPECT_EQ(error->message, c.error->first);
    EXPECT_EQ(error->caption, c.error->second);
    return;
  }
  // Components are joined as typed, so " 1.0 " keeps its spaces inside the brackets.
  EXPECT_EQ(KeyframeValueText(c.kind, c.input), c.value);
  // The one-text form used without a dialog agrees on the stored text.
  EXPECT_FALSE(CheckKeyframeInput(c.kind, c.input.frame, c.value));
}

using Err = std::pair<std::string, std::string>;
// Message first, caption second; both are compared letter for letter, so a change of wording in
// the checks must be made here too.
const Err kNoFrame{"Please enter a keyframe", "Keyframe Error"};
// Expected both for a blank component and for one that is no usable number.
const Err kVectorFields{"Fill all Vector fields or choose cancel", "Field Error"};
// Also the answer to an empty string field, which has no first quote either.
const Err kLeading{"Missing leading quotes", "Field Error"};
const Err kTrailing{"Missing trailing quotes", "Field Error"};
const Err kFloat{"Enter a value for Float or cancel.", "Field Error"};

// A lone quote passes as both the leading and the trailing one. The largest 32-bit float is about
// 3.4028e38, so 3.4e38 passes while -3.5e38 and 1e39 fail; 1e-50, too small for a float, is still
// accepted. Words for infinity and not-a-number are refused in any case and with spaces around
// them, but only as whole words: "nanosecond" and "infinite_speed" pass as names. A ';' behind
// 1e39 does not hide it.
INSTANTIATE_TEST_SUITE_P(
    Inputs, KeyframeInputTest,
    ::testing::Values(InputCase{ValueKind::Vector, {"5", "1", "2", "3", "", ""}, std::nullopt, "<1,2,3>"},
                      InputCase{ValueKind::Vector, {"5", " 1.0 ", "2.5", "-3", "", ""}, std::nullopt, "< 1.0 ,2.5,-3>"},
                      InputCase{ValueKind::Vector, {"", "", "", "", "", ""}, kNoFrame, ""},
                      InputCase{ValueKind::Vector, {"5", "1", "", "3", "", ""}, kVectorFields, ""},
                      InputCase{ValueKind::String, {"5", "", "", "", "\"abc\"", ""}, std::nullopt, "\"abc\""},
                      InputCase{ValueKind::String, {"5", "", "", "", "\"", ""}, std::nullopt, "\""},
                      InputCase{ValueKind::String, {"5", "", "", "", "abc", ""}, kLeading, ""},
                      InputCase{ValueKind::String, {"5", "", "", "", "", ""}, kLeading, ""},
                      InputCase{ValueKind::String, {"5", "", "", "", "\"abc", ""}, kTrailing, ""},
                      InputCase{ValueKind::Float, {"5", "", "", "", "", "clock*2"}, std::nullopt, "clock*2"},
                      InputCase{ValueKind::Float, {"5", "1", "2", "3", "\"x\"", ""}, kFloat, ""},
                      // Numbers POV-Ray cannot read, or beyond the 32-bit float range.
                      InputCase{ValueKind::Vector, {"5", "1e39", "nan", "inf", "", ""}, kVectorFields, ""},
                      InputCase{ValueKind::Vector, {"5", "1", "2", " -INF ", "", ""}, kVectorFields, ""},
                      InputCase{ValueKind::Vector, {"5", "-3.5e38", "0", "0", "", ""}, kVectorFields, ""},
                      InputCase{ValueKind::Vector,
                                {"5", "3.4e38", "1e-50", "nanosecond", "", ""},
                                std::nullopt,
                                "<3.4e38,1e-50,nanosecond>"},
                      InputCase{ValueKind::Float, {"5", "", "", "", "", "1e400"}, kFloat, ""},
                      InputCase{ValueKind::Float, {"5", "", "", "", "", "nan"}, kFloat, ""},
                      InputCase{ValueKind::Float, {"5", "", "", "", "", "+Infinity"}, kFloat, ""},
                      InputCase{ValueKind::Float, {"5", "", "", "", "", "1e39;"}, kFloat, ""},
                      InputCase{ValueKind::Float, {"5", "", "", "", "", "-3.4e38"}, std::nullopt, "-3.4e38"},
                      InputCase{
                          ValueKind::Float, {"5", "", "", "", "", "infinite_speed"}, std::nullopt, "infinite_speed"}));

// A plain TEST, so it does not use the fixture of the same name; the parameterized suite is told
// apart by its "Inputs/" prefix.
TEST(KeyframeInputTest, OneTextVectorNeedsThreeFields) {
  // In turn: an empty middle field, no brackets, one field too few, one too many, and nothing at
  // all.
  for (const char* text : {"<1,,3>", "1,2,3", "<1,2>", "<1,2,3,4>", ""}) {
    const std::optional<KeyframeError> error = CheckKeyframeInput(ValueKind::Vector, "5", text);
    // The loop reads the error next, so a text wrongly accepted must end the test here.
    ASSERT_TRUE(error) << text;
    EXPECT_EQ(error->message, kVectorFields.first) << text;
  }
  EXPECT_FALSE(CheckKeyframeInput(ValueKind::Vector, "5", "<2.5, 1.0, 0>"));
  EXPECT_EQ(CheckKeyframeInput(ValueKind::Float, "", "1")->message, kNoFrame.first);
}

}  // namespace
}  // namespace keyvane
