// The compact variable list against the full records it stands for: a
// series written from the scan's places, and a listing written from the
// scan, must be what the variables held in full and a second reading of
// the scene give.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <keyvane/document.h>
#include <keyvane/series.h>
#include <keyvane/variable_list.h>

#include "scene_fixture.h"
#include "suite/testing/test_files.h"

namespace keyvane {
namespace {

using Texts = std::vector<std::string>;

// What happens between Open and the series.
enum class Then {
  Nothing,        // the series takes the scan's places
  EditSameSize,   // the scene file becomes another text of the same size
  Rename,         // a variable is renamed
  IntoSubfolder,  // the frames go one folder down, so the includes are renamed
};

struct PlacesCase {
  const char* title;
  std::string scene;
  Texts keyed;  // each keyed at frame 3 to "<1,2,3>" (a Vector) or "7"
  Then then = Then::Nothing;
  std::string edited;  // the file's new text for EditSameSize
};

void PrintTo(const PlacesCase& c, std::ostream* out) { *out << c.title; }

class PlacesTest : public testing::SceneTest, public ::testing::WithParamInterface<PlacesCase> {
 protected:
  Texts Series(AnimDocument& document, const std::string& folder) {
    const std::string prefix = dir / (folder + "/anim.pov");
    EXPECT_TRUE(WriteSceneSeries(document, prefix, window));
    Texts frames;
    for (std::uint32_t t = 1; t <= document.frameCount; ++t) {
      frames.push_back(suite::test_files::ReadFile(SeriesFrameName(prefix, t)));
    }
    return frames;
  }
};

TEST_P(PlacesTest, FramesAreThoseOfASecondReading) {
  const PlacesCase& c = GetParam();
  dir.Write("shapes.inc", "");
  Open(c.scene);
  for (const std::string& name : c.keyed) {
    const bool vector = FindVariable(doc, name) != nullptr && FindVariable(doc, name)->value.starts_with("<");
    Key(name, "3", vector ? "<1,2,3>" : "7");
  }
  doc.frameCount = 4;
  const bool sealed = c.scene.find('\r') == std::string::npos;
  EXPECT_EQ(doc.variables.Places(doc.sceneText) != nullptr, sealed) << "the scan's places";
  if (c.then == Then::EditSameSize) {
    ASSERT_EQ(c.edited.size(), c.scene.size());
    suite::test_files::WriteFile(doc.openedPath, c.edited);
  }
  if (c.then == Then::Rename) doc.variables[0].name = "Renamed";
  // The reference: the same variables, each held in full, so that the
  // series reads its source again.
  AnimDocument reference = doc;
  VariableList full;
  for (std::size_t i = 0; i < reference.variables.size(); ++i) full.push_back(reference.variables[i]);
  reference.variables = std::move(full);
  ASSERT_EQ(reference.variables.Places(reference.sceneText), nullptr);
  const std::string down = c.then == Then::IntoSubfolder ? "/down" : "";
  EXPECT_EQ(Series(doc, "compact" + down), Series(reference, "full" + down));
  EXPECT_EQ(window.messages, std::vector<testing::Message>{});
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, PlacesTest,
    ::testing::Values(
        PlacesCase{"Lines", "#declare A = <0,0,0>; // a\n#declare B = 1;\nbox { A, B }\n", {"A"}},
        PlacesCase{"Statements",
                   "#declare Lo = <-1,-1,-1>;  /* c */ #declare Hi = <1,1,1>; // box\n  #declare N = 2 ;\n",
                   {"Hi", "N"}},
        PlacesCase{"Blocks",
                   "#declare T = texture {\n  pigment { rgb 1 } }\n#declare R =\n  box { 0, 1 }\n#declare X = 1\n",
                   {"X"}},
        PlacesCase{
            "Skipped", "// #declare A = 9;\n#if (1) #declare B = 2; #end\n#declare S = \"#declare C = 1;\";\n", {}},
        PlacesCase{"SameNames",
                   "#declare G[1] = 1;\n#declare A = 1;\n#declare A = <0,0>;\n#declare G[1] = 2;\n",
                   {"A", "G[1]"}},
        PlacesCase{"LineEnds", "#declare A = <0,0,0>;\r\n#declare B = 1;\r#declare C = 2;\n", {"B"}},
        PlacesCase{"Edited",
                   "#declare A = 1;\n#declare B = 2;\n",
                   {"B"},
                   Then::EditSameSize,
                   "#declare B = 2;\n#declare A = 1;\n"},
        PlacesCase{"EditedInAComment",
                   "#declare A = 1;\n#declare B = 2;\n",
                   {},
                   Then::EditSameSize,
                   "/*eclare A = 1;\n#declare B =2*/\n"},
        PlacesCase{"Renamed", "#declare A = 1;\n#declare B = 2;\n", {"B"}, Then::Rename},
        PlacesCase{"Includes",
                   "#include \"shapes.inc\"\n#declare A = <0,0,0>;\n#declare B = 1;\n",
                   {"A"},
                   Then::IntoSubfolder}),
    [](const auto& param) { return std::string(param.param.title); });

// A variable's full record, made on first access, is the one a scan made
// before there was a compact form, and reading without making it (NameOf,
// ValueOf, View) agrees with it.
TEST(VariableListTest, FullRecordsAreThoseOfTheScan) {
  VariableList list;
  list.AppendBase("Pos", "<1, 2, 3>; // start");
  list.AppendBase("S", "\"text\"");
  AnimVariable scratch;
  EXPECT_EQ(list.Held(0), nullptr);
  EXPECT_EQ(list.View(1, scratch).keyValues, Texts{"\"text\""});
  EXPECT_EQ(list.Held(1), nullptr) << "View makes no record";
  const VariableList copy = list;
  AnimVariable& pos = list[0];
  EXPECT_EQ(pos.name, "Pos");
  EXPECT_EQ(pos.value, "<1, 2, 3>; // start");
  EXPECT_EQ(pos.keyFrames, Texts{"1"});
  EXPECT_EQ(pos.keyValues, Texts{"<1, 2, 3>; // start"});
  EXPECT_EQ(pos.motion, Motion::Linear);
  EXPECT_EQ(list.Held(0), &pos);
  pos.value = "2;";
  EXPECT_EQ(list.ValueOf(0), "2;");
  EXPECT_EQ(copy.ValueOf(0), "<1, 2, 3>; // start") << "a copy is a list of its own";
  list.resize(1);
  list.push_back(AnimVariable{"T", "1", {"1"}, {"1"}});
  EXPECT_EQ(list.NameOf(1), "T");
  EXPECT_EQ(&list[0], &pos) << "a record stays where it is";
}

// Once most variables have records, the compact texts still needed are
// gathered anew and the scan's places dropped: every variable reads as
// before, and a series reads its scene again.
TEST(VariableListTest, MostRecordsMadeGatherTheRest) {
  VariableList list;
  const std::string scene = "#declare A = 1;\n";
  for (int i = 0; i < 10000; ++i) {
    list.AppendScanned("Name" + std::to_string(i), "<" + std::to_string(i) + ", 0, 0>;", {0, 0, 0});
  }
  list.SealScan(scene);
  ASSERT_NE(list.Places(scene), nullptr);
  for (std::size_t i = 0; i < list.size(); i += 3) list[i].value = "x" + std::to_string(i);
  ASSERT_NE(list.Places(scene), nullptr) << "a third with records";
  for (std::size_t i = 1; i < list.size(); i += 3) ASSERT_EQ(list[i].keyFrames, Texts{"1"});
  EXPECT_EQ(list.Places(scene), nullptr) << "two thirds with records: the places are dropped";
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string n = std::to_string(i);
    ASSERT_EQ(list.NameOf(i), "Name" + n) << i;
    ASSERT_EQ(list.ValueOf(i), i % 3 == 0 ? "x" + n : "<" + n + ", 0, 0>;") << i;
    ASSERT_EQ(list.Held(i) == nullptr, i % 3 == 2) << i;
  }
  EXPECT_EQ(list[2].keyValues, Texts{"<2, 0, 0>;"});
}

}  // namespace
}  // namespace keyvane
