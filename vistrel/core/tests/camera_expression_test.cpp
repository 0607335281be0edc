// Camera vectors as scenes write them: constant expressions, the names
// declared before them, what is refused, and the digits a frame keeps.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vistrel/camera_expression.h"
#include "vistrel/vector_text.h"

namespace vistrel {
namespace {

// A scene that must yield a value. The expression is compared as text too, so it pins where the
// span starts and stops, not just the result.
struct ValueCase {
  const char* scene;
  const char* keyword;
  CameraVector value;      // worked out by hand
  const char* expression;  // the span's text after the keyword
};

TEST(FindCameraExpression, ReadsConstantExpressionsAsPovRayDoes) {
  // A lone number spreads to all three components, so "- -3" gives <3,3,3>, while x, y and z act
  // as unit vectors: <1,1,0> * 2 - 30 * z is <2,2,0> - <0,0,30>, or <2,2,-30>. With A declared
  // twice, B takes the later value: A = 1 + 1 = 2, B = <2,0,1>, and B * A = <4,0,2>. An expression
  // ends before the next camera word, as "right x" shows.
  const std::vector<ValueCase> cases = {
      {"camera { location <1, 1, -1> * 5 look_at 0 }", "location", {5, 5, -5}, "<1, 1, -1> * 5"},
      {"camera { location <0,2,-3> look_at 4*y }", "look_at", {0, 4, 0}, "4*y"},
      {"camera { location -10*z }", "location", {0, 0, -10}, "-10*z"},
      {"camera { location <0,2,-3> look_at 0 }", "look_at", {0, 0, 0}, "0"},
      {"#declare PdV = <1, 2, 3>;\ncamera { location PdV }", "location", {1, 2, 3}, "PdV"},
      {"#declare Unit = 2;\ncamera { location <1,1,0> * Unit - 30 * z look_at 0 }",
       "location",
       {2, 2, -30},
       "<1,1,0> * Unit - 30 * z"},
      {"camera { location (1 + 2) * <1, 0, 0> / 4 }", "location", {0.75, 0, 0}, "(1 + 2) * <1, 0, 0> / 4"},
      {"camera { location <2, 12-2, -10+2> }", "location", {2, 10, -8}, "<2, 12-2, -10+2>"},
      {"camera { location - -3 }", "location", {3, 3, 3}, "- -3"},
      {"camera { location 2*(x + y)/4 right x }", "location", {0.5, 0.5, 0}, "2*(x + y)/4"},
      {"camera { location <-1, 2*3, 8/-2> }", "location", {-1, 6, -4}, "<-1, 2*3, 8/-2>"},
      // The last declaration before the camera counts, each read where it stands.
      {"#declare A = 1;\n#declare A = A + 1; // A = 2\n#local B = <A, 0, 1>;\ncamera { location B * A }",
       "location",
       {4, 0, 2},
       "B * A"},
      {"#declare R = 3; camera { location /* a */ <0, R, -R> // b\n look_at 0 }", "location", {0, 3, -3}, "<0, R, -R>"},
      {"camera { location <0,0,-5> look_at <1,2,3> + <1,1,1> }", "look_at", {2, 3, 4}, "<1,2,3> + <1,1,1>"},
      {"camera { location 1.5e1*y }", "location", {0, 15, 0}, "1.5e1*y"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::string text = c.scene;
    const std::optional<CameraExpression> found = FindCameraExpression(text, c.keyword);
    ASSERT_TRUE(found.has_value());
    // Both layers must be checked before the dereferences below: the outer optional says the
    // keyword was found, the inner one that its expression could be worked out. The reason is
    // printed if it could not.
    ASSERT_TRUE(found->value.has_value()) << found->reason;
    EXPECT_DOUBLE_EQ(found->value->x, c.value.x);
    EXPECT_DOUBLE_EQ(found->value->y, c.value.y);
    EXPECT_DOUBLE_EQ(found->value->z, c.value.z);
    EXPECT_EQ(text.substr(found->span.open, found->span.end - found->span.open), c.expression);
    // span.keyword is the offset of the keyword's first character in the scene, so the keyword
    // must be found again exactly there.
    EXPECT_EQ(text.compare(found->span.keyword, std::string(c.keyword).size(), c.keyword), 0);
  }
}

// A plain vector keeps the scene's own text as the start, as it always has;
// any other expression starts at its value.
TEST(FindCameraExpression, StartTextIsThePlainVectorOrTheValue) {
  EXPECT_EQ(FindCameraExpression("location <0, 1.5, -7> look_at", "location")->startText, "<0, 1.5, -7>");
  // Blanks alone also separate the components of a plain vector, and the text comes back without
  // commas put in.
  EXPECT_EQ(FindCameraExpression("location <0 1 5> look_at", "location")->startText, "<0 1 5>");
  // Here the value is printed instead, each component with the fewest digits that read back to the
  // same double: 5/3 needs 16 decimals.
  EXPECT_EQ(FindCameraExpression("location <1,1,-1>*5/3", "location")->startText,
            "<1.6666666666666667,1.6666666666666667,-1.6666666666666667>");
  EXPECT_EQ(FindCameraExpression("look_at 4*y", "look_at")->startText, "<0,4,0>");
  // A keyword that is absent gives an empty optional, unlike a refused expression, which is found
  // but carries no value.
  EXPECT_FALSE(FindCameraExpression("look_at 4*y", "location").has_value());
}

// A scene whose expression is found but gets no value. reason holds only the offending name; the
// test appends the rest of the sentence.
struct RefusalCase {
  const char* scene;
  const char* reason;
  const char* startText;  // lower case; "" when no '<' follows the keyword
};

TEST(FindCameraExpression, RefusesWhatIsNoConstantItCanRead) {
  const std::string unknown = " is no number, vector or name #declared earlier in the scene";
  // A name counts only if its declaration stands before the camera, outside #if and #macro, is not
  // undone by #undef and has a constant value itself; names from an #include are not known either.
  // In the "<1,2,3>*S" case the reason keeps the scene's capital S while startText has it in lower
  // case.
  const std::vector<RefusalCase> cases = {
      {"camera { location <clock, 0, 0> }", "clock", "<clock, 0, 0>"},
      {"camera { location <0,0,-5> * clock }", "clock", "<0,0,-5> * clock"},
      {"camera { location rand(S)*x }", "rand", ""},
      {"camera { location P } #declare P = <1,2,3>;", "P", ""},
      {"#if (1) #declare P = <1,2,3>; #end camera { location P }", "P", ""},
      {"#macro M() #declare P = <1,2,3>; #end camera { location P }", "P", ""},
      {"#declare P = <1,2,3>;\n#undef P\ncamera { location P }", "P", ""},
      {"#declare P = <1,2,3>.x;\ncamera { location P }", "P", ""},
      {"#declare P = sphere { 0, 1 }\ncamera { location P }", "P", ""},
      {"#declare S = seed(3);\ncamera { location <1,2,3>*S }", "S", "<1,2,3>*s"},
      {"#include \"cam.inc\"\ncamera { location CamPos }", "CamPos", ""},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::optional<CameraExpression> found = FindCameraExpression(c.scene, "location");
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->value.has_value());
    EXPECT_EQ(found->reason, c.reason + unknown);
    EXPECT_EQ(found->startText, c.startText);
  }
  // Refusals over the form of the expression rather than a name. Where the reason quotes the
  // scene, the quote stops where reading did: for the nested vector that is the inner '>', giving
  // "<1,<1,2,3>" without the rest.
  const std::vector<std::pair<const char*, const char*>> shapes = {
      {"location <1,2>", "a vector vistrel reads has three components: <1,2>"},
      {"location <1,2,3,4>", "a vector vistrel reads has three components: <1,2,3,4>"},
      {"location <1,<1,2,3>,3>", "a vector's component is a vector: <1,<1,2,3>"},
      {"location <1,2,3>.x", ". has no place in a constant expression vistrel reads"},
      {"location (1+2", "the scene ends inside the camera's expression"},
  };
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(shapes[i].first);
    const std::optional<CameraExpression> found = FindCameraExpression(shapes[i].first, "location");
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->value.has_value());
    EXPECT_EQ(found->reason, shapes[i].second);
  }
  // Parentheses nested deeper than any scene writes are refused, not followed
  // down the stack.
  const std::string deep = "location " + std::string(100000, '(') + "1";
  // The parentheses are never closed, yet the reason must be the depth and not the end of the
  // scene: reading has to stop at its nesting limit long before it has gone through all 100000.
  EXPECT_EQ(FindCameraExpression(deep, "location")->reason, "the expression nests too deeply");
}

// Checks the count of decimals together with the text it leads to. One count serves all three
// components, so the component that needs the most decides for the others.
TEST(KeptDecimals, FourWhereTheyKeepTheValueElseWhatTheValueNeeds) {
  struct Case {
    CameraVector start;
    int decimals;
    const char* written;  // ReplacementText with those decimals
  };
  // 0.00031 at four decimals is 0.0003, which reads back as another number, so its shortest form
  // sets the count: five. A trailing zero in the source adds nothing, as -5.515190 also needs
  // five. For 1/3 the shortest form has 16 digits after the point, and the zeros beside it are
  // padded to match. -0.0 compares equal to what "-0.0000" reads back as, so it stays at four and
  // keeps its sign.
  const std::vector<Case> cases = {
      {{1, 2.5, -3.1234}, 4, "location <1.0000,2.5000,-3.1234>"},
      {{0.00031, 0.00025, -0.00125}, 5, "location <0.00031,0.00025,-0.00125>"},
      {{0, 0, -5.515190}, 5, "location <0.00000,0.00000,-5.51519>"},
      {{1.0 / 3, 0, 0}, 16, "location <0.3333333333333333,0.0000000000000000,0.0000000000000000>"},
      {{-0.0, 0, 0}, 4, "location <-0.0000,0.0000,0.0000>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeptDecimals(c.start), c.decimals) << c.written;
    EXPECT_EQ(ReplacementText("location", c.start, KeptDecimals(c.start)), c.written);
  }
  // The sum is not the double nearest 0.3, so the shortest text that reads back to it needs 17
  // decimals.
  EXPECT_EQ(ShortestFixedText(0.1 + 0.2), "0.30000000000000004");
  // Unlike ReplacementText, each component is written at its own shortest length, with no padding
  // to a shared count.
  EXPECT_EQ(PlainVectorText({5, 0.00031, -2.5}), "<5,0.00031,-2.5>");
}

}  // namespace
}  // namespace vistrel
