// The declaration rule on lines with more than one statement, and the
// offsets of FindDeclarations across line ends.
#include <gtest/gtest.h>

#include <keyvane/declarations.h>

#include "declarations_internal.h"

namespace keyvane {
namespace {

// One declaration as a case expects it: the span is the text the writer
// replaces.
struct Expected {
  std::string name, value, span;
  bool wholeLine = false;
  bool operator==(const Expected&) const = default;
};

void PrintTo(const Expected& e, std::ostream* out) {
  *out << e.name << " = " << ::testing::PrintToString(e.value) << " span " << ::testing::PrintToString(e.span)
       << (e.wholeLine ? " (whole line)" : "");
}

std::vector<Expected> Found(std::string_view text, const std::vector<DeclarationSpan>& spans) {
  std::vector<Expected> found;
  for (const DeclarationSpan& d : spans) {
    found.push_back(
        {std::string(d.name), std::string(d.value), std::string(text.substr(d.begin, d.end - d.begin)), d.wholeLine});
  }
  return found;
}

struct StatementCase {
  std::string line;
  std::vector<Expected> declarations;
};

void PrintTo(const StatementCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.line); }

class StatementTest : public ::testing::TestWithParam<StatementCase> {};

TEST_P(StatementTest, EachStatementIsADeclarationOfItsOwn) {
  const StatementCase& c = GetParam();
  EXPECT_EQ(Found(c.line, FindLineDeclarations(c.line)), c.declarations) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StatementTest,
    ::testing::Values(
        // Alone on its line with at most a comment after it: the span is the whole line.
        StatementCase{"  #declare Count = 5; // frames",
                      {{"Count", "5; // frames", "  #declare Count = 5; // frames", true}}},
        StatementCase{"#declare A = 1; /* one */ // c",
                      {{"A", "1; /* one */ // c", "#declare A = 1; /* one */ // c", true}}},
        StatementCase{"#declare A = 1; /* one", {{"A", "1; /* one", "#declare A = 1; /* one", true}}},
        StatementCase{"#declare A = 1; /* one */ #declare B = 2;",
                      {{"A", "1;", "#declare A = 1;"}, {"B", "2;", "#declare B = 2;"}}},
        StatementCase{"#declare A = 1; /* a */ /* b */ #declare B = 2; /* c",
                      {{"A", "1;", "#declare A = 1;"}, {"B", "2;", "#declare B = 2;"}}},
        StatementCase{"#declare A = 1; /* a #declare B = 2;",
                      {{"A", "1; /* a #declare B = 2;", "#declare A = 1; /* a #declare B = 2;", true}}},
        StatementCase{"#declare T = texture { pigment { Red } }",
                      {{"T", "texture { pigment { Red } }", "#declare T = texture { pigment { Red } }", true}}},
        // Several statements: each its own span, up to and with its ';'.
        StatementCase{
            "#declare Lo = <-1,-1,-1>;  #declare Hi = <1,1,1>;",
            {{"Lo", "<-1,-1,-1>;", "#declare Lo = <-1,-1,-1>;"}, {"Hi", "<1,1,1>;", "#declare Hi = <1,1,1>;"}}},
        StatementCase{"\t#declare A = 1; #declare B = 2; // two",
                      {{"A", "1;", "#declare A = 1;"}, {"B", "2;", "#declare B = 2;"}}},
        StatementCase{"#declare A = 1; #declare B = 2", {{"A", "1;", "#declare A = 1;"}, {"B", "2", "#declare B = 2"}}},
        // A ';' inside brackets, strings or a block comment ends nothing.
        StatementCase{"#declare F = f(1; 2)[3;4]; #declare G = 3;",
                      {{"F", "f(1; 2)[3;4];", "#declare F = f(1; 2)[3;4];"}, {"G", "3;", "#declare G = 3;"}}},
        StatementCase{"#declare S = \"a\\\" // b\";", {{"S", "\"a\\\" // b\";", "#declare S = \"a\\\" // b\";", true}}},
        StatementCase{"#declare S = \"a;b \\\" c;\"; #declare T = 1;",
                      {{"S", "\"a;b \\\" c;\";", "#declare S = \"a;b \\\" c;\";"}, {"T", "1;", "#declare T = 1;"}}},
        StatementCase{"#declare C = <1,2,3> /* ; */ ; #declare D = 4;",
                      {{"C", "<1,2,3> /* ; */ ;", "#declare C = <1,2,3> /* ; */ ;"}, {"D", "4;", "#declare D = 4;"}}},
        StatementCase{"#declare U = union { sphere { 0, 1 } #declare Q = 2; }",
                      {{"U", "union { sphere { 0, 1 } #declare Q = 2; }",
                        "#declare U = union { sphere { 0, 1 } #declare Q = 2; }", true}}},
        // A block without ';' ends where the next declaration starts.
        StatementCase{"#declare O = sphere { 0, 1 } #declare P = 2;",
                      {{"O", "sphere { 0, 1 }", "#declare O = sphere { 0, 1 }"}, {"P", "2;", "#declare P = 2;"}}},
        // Anything but a further declaration ends the line's declarations.
        StatementCase{"#declare A = 1; #if (A) #declare B = 2; #end", {{"A", "1;", "#declare A = 1;"}}},
        StatementCase{"#declare A = 1;; #declare B = 2;", {{"A", "1;", "#declare A = 1;"}}},
        StatementCase{"#declare A = 1; #declare Ring = torus {", {{"A", "1;", "#declare A = 1;"}}},
        StatementCase{"#declare Ring = torus { #declare A = 1;", {}},
        StatementCase{"#if (Big) #declare R = 2; #else #declare R = 1; #end", {}},
        StatementCase{"x #declare A = 1;", {}}));

struct SceneCase {
  std::string text;
  std::vector<Expected> declarations;
};

void PrintTo(const SceneCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }

class AcrossLinesTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(AcrossLinesTest, AStatementRunsToItsEndAsPovRayReadsIt) {
  const SceneCase& c = GetParam();
  EXPECT_EQ(Found(c.text, FindDeclarations(c.text)), c.declarations) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, AcrossLinesTest,
    ::testing::Values(
        // A block over several lines is one declaration; alone on its lines,
        // its span is all of them with the last line end.
        SceneCase{"#declare T = texture {\n  pigment { Red }\n}\nsphere { 0, 1 }\n",
                  {{"T", "texture {\n  pigment { Red }\n}", "#declare T = texture {\n  pigment { Red }\n}\n", true}}},
        SceneCase{"  #declare T = texture {\r\n  finish { F } } // t \r\nx",
                  {{"T", "texture {\r\n  finish { F } } // t", "  #declare T = texture {\r\n  finish { F } } // t \r\n",
                    true}}},
        SceneCase{"#declare P = pigment {\r Red\r}\r#declare N = 2;",
                  {{"P", "pigment {\r Red\r}", "#declare P = pigment {\r Red\r}\r", true},
                   {"N", "2;", "#declare N = 2;", true}}},
        SceneCase{"#declare A = max(1,\n  2);\n", {{"A", "max(1,\n  2);", "#declare A = max(1,\n  2);\n", true}}},
        SceneCase{"#declare T = text {\n  ttf \"a.ttf\" \"{\" 1, 0\n}\n",
                  {{"T", "text {\n  ttf \"a.ttf\" \"{\" 1, 0\n}",
                    "#declare T = text {\n  ttf \"a.ttf\" \"{\" 1, 0\n}\n", true}}},
        // A value that starts on a later line starts with its first token there.
        SceneCase{"#declare Rectangle =\n   box {\n      <-1, -1, -1>, <1, 1, 1>\n   }\n",
                  {{"Rectangle", "box {\n      <-1, -1, -1>, <1, 1, 1>\n   }",
                    "#declare Rectangle =\n   box {\n      <-1, -1, -1>, <1, 1, 1>\n   }\n", true}}},
        SceneCase{"#declare Tex = /* map */\r\n// next\r\ntexture { T }\r\n",
                  {{"Tex", "texture { T }", "#declare Tex = /* map */\r\n// next\r\ntexture { T }\r\n", true}}},
        SceneCase{"#declare P =\n  <1,2,3>; // p\nx",
                  {{"P", "<1,2,3>; // p", "#declare P =\n  <1,2,3>; // p\n", true}}},
        SceneCase{"#declare A =\n#declare B = 2;",
                  {{"A", "", "#declare A =\n", true}, {"B", "2;", "#declare B = 2;", true}}},
        SceneCase{"#declare A = // c\n", {{"A", "// c", "#declare A = // c\n", true}}},
        // The line it ends on goes on as a line does.
        SceneCase{"#declare A = union {\n  sphere { 0, 1 }\n}; #declare B = 2;\n",
                  {{"A", "union {\n  sphere { 0, 1 }\n};", "#declare A = union {\n  sphere { 0, 1 }\n};"},
                   {"B", "2;", "#declare B = 2;"}}},
        SceneCase{"#declare O = object {\n  S\n} #declare P = 2;",
                  {{"O", "object {\n  S\n}", "#declare O = object {\n  S\n}"}, {"P", "2;", "#declare P = 2;"}}},
        SceneCase{"#declare U = union {\n  sphere { 0, 1 } #declare Q = 2;\n}\n",
                  {{"U", "union {\n  sphere { 0, 1 } #declare Q = 2;\n}",
                    "#declare U = union {\n  sphere { 0, 1 } #declare Q = 2;\n}\n", true}}},
        // Strings and comments run across lines, and what stands in them is
        // no declaration.
        SceneCase{
            "#declare Note = \"first line\n#declare X = 1;\";\n",
            {{"Note", "\"first line\n#declare X = 1;\";", "#declare Note = \"first line\n#declare X = 1;\";\n", true}}},
        SceneCase{"/*\n#declare X = 1;\n*/\n#declare Y = 2;", {{"Y", "2;", "#declare Y = 2;", true}}},
        SceneCase{"/* a /* b */\n#declare X = 1;\n*/\n#declare Y = 2;", {{"Y", "2;", "#declare Y = 2;", true}}},
        SceneCase{"#declare X = 1; /* begin\n#declare Y = 2;\n*/\n",
                  {{"X", "1; /* begin", "#declare X = 1; /* begin\n", true}}},
        SceneCase{"#declare X = 1; \"a\n#declare Y = 2;\n\"\n", {{"X", "1;", "#declare X = 1;"}}},
        SceneCase{"*/ #declare X = 1;\n", {}},
        // A value that cannot run on is read on its first line, as a line.
        SceneCase{"#declare Ring = torus {\n  1, 0.2\n", {}},
        SceneCase{"#declare A = f(\nx", {{"A", "f(", "#declare A = f(\n", true}}},
        SceneCase{"#declare U = union {\n#declare R = 2;\n  sphere { 0, R }\n}\n",
                  {{"R", "2;", "#declare R = 2;\n", true}}},
        SceneCase{"#declare S = \"abc\n#declare B = 1;",
                  {{"S", "\"abc", "#declare S = \"abc\n", true}, {"B", "1;", "#declare B = 1;", true}}},
        SceneCase{"#declare C = f( /* open\n#declare D = 4;",
                  {{"C", "f( /* open", "#declare C = f( /* open\n", true}, {"D", "4;", "#declare D = 4;", true}}}));

// Offsets are into the whole text; a lone CR ends a line as "\n" and "\r\n"
// do, and a whole-line span takes its line end along.
TEST(FindDeclarationsTest, SpansAcrossLineEnds) {
  const std::string scene = "#declare A = 1;\r#declare B = 2; #declare C = 3;\r\n// x\n#declare D = <1,2,3>\r";
  EXPECT_EQ(Found(scene, FindDeclarations(scene)),
            (std::vector<Expected>{{"A", "1;", "#declare A = 1;\r", true},
                                   {"B", "2;", "#declare B = 2;"},
                                   {"C", "3;", "#declare C = 3;"},
                                   {"D", "<1,2,3>", "#declare D = <1,2,3>\r", true}}));
  EXPECT_TRUE(FindDeclarations("").empty());
  EXPECT_EQ(FindLineDeclarations("#declare A = 1;\r#declare B = 2;").size(), 1u) << "a CR ends the line";
}

}  // namespace
}  // namespace keyvane
