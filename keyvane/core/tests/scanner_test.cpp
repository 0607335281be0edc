// The declaration rule, value kinds and ScanScene.
#include <sys/stat.h>

#include <cmath>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/scanner.h>
#include <keyvane/series.h>
#include <keyvane/values.h>
#include <keyvane/window.h>

#include "suite/testing/child_process.h"
#include "declarations_internal.h"
#include "recording_window.h"
#include "suite/testing/test_files.h"

namespace keyvane {
namespace {

using suite::test_files::TempDir;
using testing::Message;
using testing::RecordingWindow;

// Checks how scene text becomes declarations and how a declaration's value is judged, then scans
// whole files. The table tests give single lines to ParseDeclarationLine and single values to
// ClassifyValue, SplitValue and IsVectorText. The fixture tests write a scene into a temporary
// folder, run ScanScene on it, and compare the document's variables and sceneText, and the calls
// kept by the recording window, with what the scene should give. The last test takes a scanned
// scene on to WriteSceneSeries in a child process.
struct LineCase {
  std::string line;
  // Empty when the line must be rejected. The value keeps its ';' and any comment behind it; only
  // the blanks around it are trimmed.
  std::optional<std::pair<std::string, std::string>> declaration;  // name, value
};

// GoogleTest finds this by argument lookup and prints a failing parameter with it. PrintToString
// quotes and escapes the line, so tabs in it stay visible.
void PrintTo(const LineCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.line); }

class DeclarationLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DeclarationLineTest, SplitsNameAndValue) {
  const LineCase& c = GetParam();
  const std::optional<Declaration> found = ParseDeclarationLine(c.line);
  // Must be an ASSERT: the block below dereferences c.declaration whenever a declaration was
  // found, which is valid only if both agree.
  ASSERT_EQ(found.has_value(), c.declaration.has_value()) << c.line;
  if (found) {
    EXPECT_EQ(found->name, c.declaration->first) << c.line;
    EXPECT_EQ(found->value, c.declaration->second) << c.line;
  }
}

using Decl = std::pair<std::string, std::string>;

// Braces decide whether a line is complete: "torus {" leaves one open and is rejected, the
// balanced texture is accepted, and the '{' in "1; // {" does not count because it is in a
// comment. Likewise the ';' in "5 // five; no" ends nothing, so the value runs to the end of the
// line.
INSTANTIATE_TEST_SUITE_P(
    Lines, DeclarationLineTest,
    ::testing::Values(LineCase{"#declare Speed = 2", Decl{"Speed", "2"}},
                      LineCase{"   #DECLARE Pos = <1, 2, 3>", Decl{"Pos", "<1, 2, 3>"}},
                      LineCase{"#declare Title = \"Hello\"", Decl{"Title", "\"Hello\""}},
                      LineCase{"#declare  Wide   =   7", Decl{"Wide", "7"}}, LineCase{"#declare X=1", Decl{"X", "1"}},
                      LineCase{"#declare X =1", Decl{"X", "1"}}, LineCase{"#declare X= 1", Decl{"X", "1"}},
                      LineCase{"#declare Ring = torus {", std::nullopt},
                      LineCase{"#declare T = texture { pigment { Red } }", Decl{"T", "texture { pigment { Red } }"}},
                      LineCase{"#declare V = <1,2,3>;", Decl{"V", "<1,2,3>;"}},
                      LineCase{"#declare Count = 5; // frames", Decl{"Count", "5; // frames"}},
                      // Tabs are blanks wherever blanks are skipped or trimmed.
                      LineCase{"\t#declare X = 1", Decl{"X", "1"}}, LineCase{"\t #declare X = 1", Decl{"X", "1"}},
                      LineCase{"#declare\tX\t=\t1\t \t", Decl{"X", "1"}},
                      // A line commented out before its keyword is no declaration.
                      LineCase{"// #declare X = 1", std::nullopt}, LineCase{"  //#declare X = 1;", std::nullopt},
                      LineCase{"#local Y = 2; // #declare Z = 3", std::nullopt},
                      // No '=' after the name: no declaration.
                      LineCase{"#declare X", std::nullopt}, LineCase{"#declare X 1", std::nullopt},
                      LineCase{"#declareX=1", std::nullopt}, LineCase{"sphere { <0,0,0>, 1 }", std::nullopt},
                      // The first word must be the keyword and the name an identifier.
                      LineCase{"#if (Big) #declare R = 2; #else #declare R = 1; #end", std::nullopt},
                      LineCase{"#ifndef (Q) #declare Q = 5; #end", std::nullopt},
                      LineCase{"#declare A[1] = 2;", Decl{"A[1]", "2;"}},
                      LineCase{"#declare Grid [I][J+1] = 2;", Decl{"Grid [I][J+1]", "2;"}},
                      LineCase{"#declare A[1 = 2;", std::nullopt}, LineCase{"#declare A(1) = 2;", std::nullopt},
                      LineCase{"#declare 2x = 1;", std::nullopt}, LineCase{"#declare_X = 1;", std::nullopt},
                      LineCase{"#declare Big_2 = 1; // {", Decl{"Big_2", "1; // {"}},
                      // The value of a line's first statement: to its ';' when more follows.
                      LineCase{"#declare Lo = <-1,-1,-1>;  #declare Hi = <1,1,1>;", Decl{"Lo", "<-1,-1,-1>;"}},
                      LineCase{"#declare X = 5 // five; no", Decl{"X", "5 // five; no"}}));

struct ValueCase {
  std::string text;
  ValueKind kind;
  // The value without its closing ';', trailing comments and the blanks before them; SplitValue
  // puts those in the tail.
  std::string core;
  VectorValue vector;  // for a Vector
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }

class ClassifyValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ClassifyValueTest, JudgesTheCore) {
  const ValueCase& c = GetParam();
  // No table entry expects -1 as a y or z, so a component left unset shows up: "<1,2>" must have
  // its z written as 0.
  double x = -1, y = -1, z = -1;
  EXPECT_EQ(ClassifyValue(c.text, &x, &y, &z), c.kind) << c.text;
  EXPECT_EQ(SplitValue(c.text).core, c.core) << c.text;
  // The split may lose or change no byte: "<1,2,3> ;" becomes "<1,2,3>" and " ;", which joined
  // give the input again.
  EXPECT_EQ(std::string(SplitValue(c.text).core) + std::string(SplitValue(c.text).tail), c.text);
  EXPECT_EQ(IsVectorText(c.text), c.kind == ValueKind::Vector) << c.text;
  // For the other kinds the table gives no components, so what x, y and z hold then is left
  // unchecked.
  if (c.kind == ValueKind::Vector) {
    EXPECT_EQ(x, c.vector.x) << c.text;
    EXPECT_EQ(y, c.vector.y) << c.text;
    EXPECT_EQ(z, c.vector.z) << c.text;
  }
}

// Only one ';' belongs to the tail: "<1,2,3>;;" keeps "<1,2,3>;" as its core, which is no longer a
// plain vector and so is a Float. Components are read as leading numbers: "-2+rand(R1)*4" gives
// -2, and a name such as "a" gives 0. Empty text is a Float too.
INSTANTIATE_TEST_SUITE_P(
    Values, ClassifyValueTest,
    ::testing::Values(ValueCase{"", ValueKind::Float, "", {}}, ValueCase{"\"", ValueKind::String, "\"", {}},
                      ValueCase{"\"day\"", ValueKind::String, "\"day\"", {}},
                      ValueCase{"\"a // b\"; // not the text", ValueKind::String, "\"a // b\"", {}},
                      // '\"' does not close a string, so the "//" after it is in the string.
                      ValueCase{"\"a\\\" // b\";", ValueKind::String, "\"a\\\" // b\"", {}},
                      ValueCase{"<1,2,3>", ValueKind::Vector, "<1,2,3>", {1, 2, 3}},
                      ValueCase{"<1,2,3>;", ValueKind::Vector, "<1,2,3>", {1, 2, 3}},
                      ValueCase{"<1,2,3>; // start", ValueKind::Vector, "<1,2,3>", {1, 2, 3}},
                      ValueCase{"<1,2,3> ;", ValueKind::Vector, "<1,2,3>", {1, 2, 3}},
                      // Block comments after the value are no more part of it than "//" ones.
                      ValueCase{"<1,2,3>; /* start */", ValueKind::Vector, "<1,2,3>", {1, 2, 3}},
                      ValueCase{"<1,2,3> /* start */ ;", ValueKind::Vector, "<1,2,3>", {1, 2, 3}},
                      ValueCase{"1; /* one */ // two", ValueKind::Float, "1", {}},
                      ValueCase{"1; /* runs on past the line", ValueKind::Float, "1", {}},
                      ValueCase{"\"day\" /* sky */;", ValueKind::String, "\"day\"", {}},
                      ValueCase{"\"a /* b\"; // c */", ValueKind::String, "\"a /* b\"", {}},
                      ValueCase{"x/2 /* half */", ValueKind::Float, "x/2", {}},
                      ValueCase{"< 1 , 2.5 , -3 >", ValueKind::Vector, "< 1 , 2.5 , -3 >", {1, 2.5f, -3}},
                      ValueCase{"<a,b,c>", ValueKind::Vector, "<a,b,c>", {0, 0, 0}},
                      ValueCase{"<1,2>", ValueKind::Vector, "<1,2>", {1, 2, 0}},
                      ValueCase{"<-2+rand(R1)*4, 0, 1>", ValueKind::Vector, "<-2+rand(R1)*4, 0, 1>", {-2, 0, 1}},
                      // Four or five components, or more than one vector: a Float of its shape.
                      ValueCase{"<1,2,3,4>", ValueKind::Float, "<1,2,3,4>", {}},
                      ValueCase{"<5>", ValueKind::Float, "<5>", {}},
                      ValueCase{"<1,2,3> + <1,1,1>", ValueKind::Float, "<1,2,3> + <1,1,1>", {}},
                      ValueCase{"<1,2,3>;;", ValueKind::Float, "<1,2,3>;", {}},
                      ValueCase{"5;", ValueKind::Float, "5", {}}, ValueCase{"clock*2", ValueKind::Float, "clock*2", {}},
                      ValueCase{"sphere { <0,0,0>, 1 }", ValueKind::Float, "sphere { <0,0,0>, 1 }", {}}));

// The count is 2 or 3 for a single vector and 0 for anything else. Commas inside parentheses or
// strings separate nothing: "<f(1, 2), \"a,b\", 3>" has four commas, but only two of them divide
// components, so it counts 3.
TEST(ClassifyValueTest, VectorComponentCount) {
  for (const auto& [text, count] : std::vector<std::pair<std::string, std::size_t>>{{"<1,2,3>;", 3},
                                                                                    {"<0.2, 0.8>", 2},
                                                                                    {"<AspectRatio, 1>", 2},
                                                                                    {"<f(1, 2), \"a,b\", 3>", 3},
                                                                                    {"<1,2,3,4>", 0},
                                                                                    {"<5>", 0},
                                                                                    {"<1,2> * <1,1>", 0},
                                                                                    {"2", 0},
                                                                                    {"\"<1,2>\"", 0},
                                                                                    {"<\"a\\\",\", 1, 2>", 3}}) {
    EXPECT_EQ(VectorComponentCount(text), count) << text;
  }
  EXPECT_EQ(DescribeValue("<0.2, 0.8>").components, 2u);
  EXPECT_EQ(DescribeValue("<1,2,3>").components, 3u);
  EXPECT_EQ(DescribeValue("2").components, 0u);
}

TEST(ClassifyValueTest, KeepsSixtyFourBitComponents) {
  const VectorValue v = ParseVectorValue("<0.1,1e400,-2>");
  // This equality fails if the component passes through a float on the way, since 0.1 rounded to
  // float differs from the double.
  EXPECT_EQ(v.x, 0.1);
  // 1e400 is beyond the range of a double; it must become infinity and leave the components after
  // it readable.
  EXPECT_TRUE(std::isinf(v.y));
  EXPECT_EQ(v.z, -2);
}

class ScanSceneTest : public ::testing::Test {
 protected:
  AnimDocument doc;
  // Initialized from doc, so doc has to stay declared above it: members are built in declaration
  // order.
  RecordingWindow window{doc};
  TempDir dir;
};

TEST_F(ScanSceneTest, TakesEveryDeclarationItCanHandle) {
  // 126 characters in all, to show that a long value is taken whole.
  const std::string longValue = "<" + std::string(120, '1') + ",2,3>";
  const std::string scene =
      "// A scene\r\n"
      "#declare Pos = <1,2,3>; // start\r\n"
      "\t#declare\tSpeed = 2;\n"
      "// #declare Hidden = 1;\n"
      "#declare Ring = torus {\n"
      "  1, 0.2 }\n"
      "#declare Long = " +
      longValue +
      ";\n"
      "#declare Pos = 4;\r\n"
      "#declare Broken\n"
      "#declare Title = \"x\"";
  suite::test_files::WriteFile(dir / "scene.pov", scene);
  ASSERT_TRUE(ScanScene(doc, dir / "scene.pov", window));

  // Both Pos declarations stay separate variables in file order, and Ring runs on to its closing
  // brace with the line break inside it. Hidden is commented out and Broken has no '=', so neither
  // appears. Title is found although the last line has no line end.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Pos", "<1,2,3>; // start"}, {"Speed", "2;"}, {"Ring", "torus {\n  1, 0.2 }"},
      {"Long", longValue + ";"},    {"Pos", "4;"},   {"Title", "\"x\""}};
  ASSERT_EQ(doc.variables.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(doc.variables[i].name, expected[i].first);
    EXPECT_EQ(doc.variables[i].value, expected[i].second);
    // A scanned variable starts with a single key at frame 1, holding its full value text, ';' and
    // comment included.
    EXPECT_EQ(doc.variables[i].keyFrames, std::vector<std::string>{"1"});
    EXPECT_EQ(doc.variables[i].keyValues, std::vector<std::string>{expected[i].second});
  }
  EXPECT_EQ(window.names, (std::vector<std::string>{"Pos", "Speed", "Ring", "Long", "Pos", "Title"}));
  EXPECT_TRUE(window.messages.empty());
  std::string normalized = scene;
  // Erases only the CR of each pair; the loop ends when no CR LF is left.
  for (std::size_t at; (at = normalized.find("\r\n")) != std::string::npos;) normalized.erase(at, 1);
  EXPECT_EQ(doc.sceneText, normalized);
  // The scene has three CR LF line ends, and each loses one byte.
  EXPECT_EQ(doc.sceneText.size(), scene.size() - 3);
}

TEST_F(ScanSceneTest, SceneWithoutDeclarationsClosesTheDocument) {
  // A marker text, to show below that the scan does not store the new scene when it finds nothing
  // to animate.
  doc.sceneText = "kept";
  suite::test_files::WriteFile(dir / "plain.pov", "sphere { 0, 1 }\n// #declare X = 1\n#declare Y\n");
  // True although nothing was found: the file could be read, and the lack of declarations is told
  // through the window instead.
  EXPECT_TRUE(ScanScene(doc, dir / "plain.pov", window));
  EXPECT_EQ(window.messages, (std::vector<Message>{{"No #declare statements found", "Error", MessageIcon::Warning}}));
  EXPECT_EQ(window.calls.back(), "CloseDocument");
  EXPECT_TRUE(doc.variables.empty());
  EXPECT_EQ(doc.sceneText, "kept");
}

TEST_F(ScanSceneTest, MissingFileIsReportedAndChangesNothing) {
  doc.sceneText = "kept";
  const std::string path = dir / "missing.pov";
  EXPECT_FALSE(ScanScene(doc, path, window));
  EXPECT_EQ(window.messages, (std::vector<Message>{{"Error opening " + path + ".", "Error:", MessageIcon::Warning}}));
  // The message is the only call, so unlike a scene without declarations, a missing file does not
  // close the document.
  EXPECT_EQ(window.calls.size(), 1u);
  EXPECT_EQ(doc.sceneText, "kept");
  EXPECT_FALSE(ScanScene(doc, dir.path().string(), window)) << "a folder is no scene";
}

// A scene the user may only read is scanned and animated like any other.
TEST_F(ScanSceneTest, ReadOnlySceneIsScannedAndAnimated) {
  const std::string scene = dir / "scene.pov";
  const std::string out = dir / "out";
  suite::test_files::WriteFile(scene, "#declare A = 1;\n");
  ::chmod(scene.c_str(), 0444);
  // The child gives up root rights, so the output folder is opened to everyone for writing and the
  // test's own folder for passing through.
  std::filesystem::create_directory(out);
  ::chmod(out.c_str(), 0777);
  ::chmod(dir.path().c_str(), 0755);
  // Root may ignore file modes, which would make the read-only scene prove nothing. Rights are
  // dropped in a child so that the test process keeps its own, and the exit codes 2, 3 and 4 tell
  // which step failed.
  const int status = suite::test_process::RunInChild([&] {
    if (!suite::test_process::DropRootRights()) return 2;
    AnimDocument child;
    HeadlessWindow headless(child);
    child.openedPath = scene;
    child.frameCount = 1;
    // The scan has to come before the series, which writes the variables it fills in.
    if (!ScanScene(child, scene, headless) || child.variables.size() != 1) return 3;
    return WriteSceneSeries(child, out + "/anim.pov", headless) ? 0 : 4;
  });
  EXPECT_EQ(status, 0);
  // The written declaration is followed by a blank before the line end, which the scene itself did
  // not have.
  EXPECT_EQ(suite::test_files::ReadFile(out + "/anim000001.pov"), "#declare A = 1; \n");
}

}  // namespace
}  // namespace keyvane
