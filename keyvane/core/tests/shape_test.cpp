// Value texts cut at their numbers, compared and printed.
#include <gtest/gtest.h>

#include <keyvane/shape.h>

namespace keyvane {
namespace {

using Texts = std::vector<std::string>;
using Numbers = std::vector<double>;

// Each text has one more entry in texts than in numbers: texts[i] stands before numbers[i], and
// the last entry follows the final number. Empty entries are kept, so "2" gives two empty texts
// around 2.
struct CutCase {
  std::string text;
  Texts texts;
  Numbers numbers;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CutCase.
void PrintTo(const CutCase& c, std::ostream* out) { *out << c.text; }

class CutShapeTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutShapeTest, NumbersAndTheTextAroundThem) {
  const ValueShape shape = CutShape(GetParam().text);
  EXPECT_EQ(shape.texts, GetParam().texts);
  // Compared exactly, without a tolerance: "1e-3" must read as the same double as the literal
  // 0.001.
  EXPECT_EQ(shape.numbers, GetParam().numbers);
}

// Blanks do not change what a sign belongs to: in "(a) -1" it stays in the text, in "f( -3)" it
// goes to the number. In "2e x.5" the e has no digits after it and falls back to the text, while
// .5 is a number even right after a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutShapeTest,
    ::testing::Values(CutCase{"2", {"", ""}, {2}}, CutCase{"-0.5", {"", ""}, {-0.5}},
                      CutCase{"rgb <1, 0.5, 0>", {"rgb <", ", ", ", ", ">"}, {1, 0.5, 0}},
                      CutCase{"rgbft <1,1,1,0,0>", {"rgbft <", ",", ",", ",", ",", ">"}, {1, 1, 1, 0, 0}},
                      CutCase{"color red 1 green 0.5", {"color red ", " green ", ""}, {1, 0.5}},
                      CutCase{"x*2", {"x*", ""}, {2}},
                      // Digits that continue a name are the name's.
                      CutCase{"x2 + _3", {"x2 + _3"}, {}},
                      // A sign after an operand is an operator, elsewhere the number's.
                      CutCase{"a-1", {"a-", ""}, {1}}, CutCase{"2 - 1", {"", " - ", ""}, {2, 1}},
                      CutCase{"(a) -1", {"(a) -", ""}, {1}}, CutCase{"<-1,+2>", {"<", ",", ">"}, {-1, 2}},
                      CutCase{"x*-2", {"x*", ""}, {-2}}, CutCase{"f( -3)", {"f( ", ")"}, {-3}},
                      // Fractions and exponents; what does not continue a number.
                      CutCase{".5 5. 1e-3 2E+2", {"", " ", " ", " ", ""}, {0.5, 5, 0.001, 200}},
                      CutCase{"2e x.5", {"", "e x", ""}, {2, 0.5}},
                      // Nothing in a string literal or a comment.
                      CutCase{"\"tex1.png\" 4", {"\"tex1.png\" ", ""}, {4}},
                      CutCase{"\"a\\\"1\" 2 /* 3 */ // 4", {"\"a\\\"1\" ", " /* 3 */ // 4"}, {2}},
                      CutCase{"", {""}, {}}));

struct SameCase {
  std::string a, b;
  bool same;
};

// The values of the numbers are ignored, but their count and the text between them matter. "a-1"
// and "a+1" differ because a sign after an operand is part of the text.
TEST(ShapeTest, SameShape) {
  for (const SameCase& c : {
           SameCase{"rgb <1, 0.5, 0>", "rgb <0, 0, 1>", true},
           SameCase{"rgb <1, 0.5, 0>", "rgb<0,0,1>", true},  // blanks do not count
           SameCase{"x*2", "x*3", true},
           SameCase{"<-1, 2>", "<1, 2>", true},  // the sign is the number's
           SameCase{"color red 1 green 0.5", "color red 0 green 1", true},
           SameCase{"rgb <1,0,0>", "rgbf <1,0,0,0>", false},
           SameCase{"rgb <1,0,0>", "rgb <1,0>", false},
           SameCase{"x*2", "y*2", false},
           SameCase{"a-1", "a+1", false},
           SameCase{"pi", "2", false},
           SameCase{"\"a1\"", "\"a2\"", false},
       }) {
    EXPECT_EQ(SameShape(CutShape(c.a), CutShape(c.b)), c.same) << c.a << " / " << c.b;
  }
}

TEST(ShapeTest, PrintsNumbersAsVectorComponentsInTheTextAround) {
  const ValueShape shape = CutShape("rgb <1, 0.5, 0> // warm");
  const Numbers numbers = {0.5, 0.25, -0.125};
  // The given numbers replace the cut ones in order, and the last argument sets the digits after
  // the point, zero-filled: 0.5 with 5 prints as 0.50000.
  EXPECT_EQ(PrintShape(shape, numbers, 5), "rgb <0.50000, 0.25000, -0.12500> // warm");
  EXPECT_EQ(PrintShape(CutShape("x*2"), Numbers{2.5}, 6), "x*2.500000");
  EXPECT_EQ(PrintShape(CutShape("pi"), Numbers{}, 5), "pi");
}

TEST(ShapeTest, NumberVectors) {
  for (const char* text : {"<1,2,3>", "< 1 , -2.5 , 1e3 >", "<0.2, 0.8>"}) {
    EXPECT_TRUE(IsNumberVector(CutShape(text))) << text;
  }
  // Two or three plain numbers pass, so one or four fail. "<1,,2>" holds two numbers but fails on
  // the doubled comma between them.
  for (const char* text :
       {"<Spread, 0, 0>", "<1,2,3,4>", "<5>", "<-2+rand(R1)*4, 0, 1>", "rgb <1,0,0>", "<1,2>*2", "<1,,2>"}) {
    EXPECT_FALSE(IsNumberVector(CutShape(text))) << text;
  }
}

}  // namespace
}  // namespace keyvane
