// The scene's include names as a frame in another folder needs them.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "suite/include_paths.h"
#include "suite/testing/test_files.h"

namespace suite {
namespace {

using test_files::TempDir;
namespace fs = std::filesystem;

constexpr const char* kScene = "#include \"my.inc\"\ncamera {}\n#include \"sub/other.inc\"\n";

std::string Edited(const std::string& scene, const std::string& from, const std::string& to) {
  return ApplyEdits(scene, IncludeEdits(scene, from, to));
}

// The same folder however it is named (a trailing '/', a "./", a link to
// it) needs no edit; a folder below, above or beside it does.
TEST(IncludeEditsTest, NamesTheScenesFilesFromTheFramesFolder) {
  TempDir dir;
  const std::string scene = dir / "scene";
  fs::create_directories(scene + "/sub");
  test_files::WriteFile(scene + "/my.inc", "");
  test_files::WriteFile(scene + "/sub/other.inc", "");
  fs::create_directories(dir / "frames");
  fs::create_directory_symlink(scene, dir / "link");
  for (const std::string& same : {scene, scene + "/", scene + "/./", dir / "link", dir / "frames/../scene"}) {
    EXPECT_TRUE(IncludeEdits(kScene, scene, same).empty()) << same;
  }
  EXPECT_EQ(Edited(kScene, scene, scene + "/sub"),
            "#include \"../my.inc\"\ncamera {}\n#include \"../sub/other.inc\"\n");
  EXPECT_EQ(Edited(kScene, scene + "/sub", scene), kScene) << "no such files beside a scene in sub/";
  EXPECT_EQ(Edited(kScene, scene, dir / "frames"),
            "#include \"../scene/my.inc\"\ncamera {}\n#include \"../scene/sub/other.inc\"\n");
  EXPECT_EQ(Edited(kScene, scene, dir.path().string()),
            "#include \"scene/my.inc\"\ncamera {}\n#include \"scene/sub/other.inc\"\n");
}

TEST(IncludeEditsTest, OffsetsMoveWithTheEdits) {
  const std::vector<TextEdit> edits{{10, 16, "../my.inc"}, {40, 41, ""}};
  EXPECT_EQ(EditedOffset(edits, 5), 5u);
  EXPECT_EQ(EditedOffset(edits, 16), 19u);
  EXPECT_EQ(EditedOffset(edits, 41), 43u);
}

}  // namespace
}  // namespace suite
