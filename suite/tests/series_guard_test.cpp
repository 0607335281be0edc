// The checks around a series: a frame that is the open scene by identity,
// and frames an earlier series left after the last one.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "suite/series_guard.h"
#include "suite/testing/test_files.h"

namespace suite {
namespace {

using test_files::TempDir;
namespace fs = std::filesystem;

// Files are matched by identity, not by name or content: a symbolic link, a hard link and a path
// with ".." all lead back to the scene, while an equal copy does not.
TEST(SeriesGuardTest, FindsTheSceneUnderAnyOfItsNames) {
  TempDir dir;
  const std::string scene = dir.Write("scene.pov", "camera {}");
  fs::create_directory(dir / "sub");
  // The returned function keeps its own copy of the prefix, since it outlives this call. Frame
  // numbers are not padded: "sub/f" and 2 give sub/f2.pov.
  const auto under = [&](const std::string& prefix) {
    return [&dir, prefix](std::int64_t frame) { return dir / (prefix + std::to_string(frame) + ".pov"); };
  };
  EXPECT_FALSE(FrameThatIsScene(scene, 1, 4, under("f")).has_value()) << "names that do not exist";
  dir.Write("f1.pov", "camera {}");
  EXPECT_FALSE(FrameThatIsScene(scene, 1, 4, under("f")).has_value()) << "the same bytes are another file";
  // A relative link target is resolved from the link's own folder, so it needs the "..".
  fs::create_symlink("../scene.pov", dir / "sub/f2.pov");
  EXPECT_EQ(FrameThatIsScene(scene, 1, 4, under("sub/f")), 2);
  fs::create_hard_link(scene, dir / "f3.pov");
  EXPECT_EQ(FrameThatIsScene(scene, 1, 4, under("f")), 3);
  // The end of the range is exclusive: 1 to 3 asks about frames 1 and 2 only, and the hard link is
  // frame 3.
  EXPECT_FALSE(FrameThatIsScene(scene, 1, 3, under("f")).has_value()) << "past the end";
  EXPECT_EQ(FrameThatIsScene(dir / "sub/../scene.pov", 3, 4, under("f")), 3);
  EXPECT_FALSE(FrameThatIsScene(dir / "none.pov", 1, 4, under("f")).has_value());
}

TEST(SeriesGuardTest, NotesWhatFollowsTheLastFrame) {
  TempDir dir;
  EXPECT_FALSE(EarlierSeriesFollows(dir / "f4.pov"));
  // The target does not exist, so a check that follows links would find nothing here.
  fs::create_symlink("gone", dir / "f4.pov");
  EXPECT_TRUE(EarlierSeriesFollows(dir / "f4.pov")) << "a dangling link is in the way too";
  EXPECT_EQ(EarlierSeriesNote("out/a000003.pov", 3),
            "Frames of an earlier series follow out/a000003.pov; reeljoin --frames 3 joins only this one.");
}

}  // namespace
}  // namespace suite
