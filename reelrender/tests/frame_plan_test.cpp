/*
 * Plans frames from render requests and compares the resulting names, paths and refusals in full
 * with the expected text. PlanFrames gives either a plan or a problem, and the plan is then handed
 * to WithFilesChangedAt, IsRendered and MovieSeriesProblem, which judge files on disk or the order
 * of the images. The fixture gives each test its own small tree of scenes and include files. The
 * last test runs the whole program, to see that a refused movie reaches the user as an exit status
 * and a message.
 */
#include "reelrender/frame_plan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "test_support.h"

namespace reelrender {
namespace {

namespace fs = std::filesystem;

// The other fields keep their defaults, so a test that needs a format or an animation sets it
// afterwards. The size is the one WholePng draws, which lets such an image count as complete for
// this request.
RenderRequest RequestFor(std::vector<std::string> scenes, std::vector<std::string> with = {}) {
  RenderRequest request;
  request.scenes = std::move(scenes);
  request.withFiles = std::move(with);
  request.width = 32;
  request.height = 24;
  return request;
}

// A whole 32x24 PNG.
std::string WholePng() { return test::PngFile(32, 24); }

class FramePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Expected paths are made by appending to this string, so symbolic links in the temporary
    // folder's path are resolved first. Otherwise a planned path with its links resolved would
    // name the same file in another spelling and fail the comparison.
    root_ = fs::canonical(dir_.path()).string();
    fs::create_directories(root_ + "/shot/a");
    fs::create_directories(root_ + "/shot/b");
    fs::create_directories(root_ + "/inc");
    // One name holds a space, which has to come through into the relative and shown names
    // unchanged.
    for (const char* name : {"shot/a/ball1.pov", "shot/a/ball2.pov", "shot/b/orbit 1.pov", "inc/wood.inc"}) {
      test::WriteText(root_ + "/" + name, test::SceneText(0));
    }
  }
  test::TempDir dir_;
  std::string root_;
};

TEST_F(FramePlanTest, NamesEveryFileBelowTheDeepestSharedFolder) {
  // The third scene reaches ball1.pov by way of a/../a, so a repeated scene has to be recognised
  // by the file it leads to and not by its text.
  const PlanResult planned = PlanFrames(
      RequestFor({root_ + "/shot/a/ball1.pov", root_ + "/shot/b/orbit 1.pov", root_ + "/shot/a/../a/ball1.pov"}));
  ASSERT_TRUE(planned.plan) << planned.problem;
  const FramePlan& plan = *planned.plan;
  // The scenes lie in shot/a and shot/b, which meet in shot. Names relative to the root therefore
  // begin with ./a and ./b.
  EXPECT_EQ(plan.root, root_ + "/shot");
  ASSERT_EQ(plan.frames.size(), 2u) << "a scene named twice is one frame";
  const Frame& first = plan.frames[0];
  EXPECT_EQ(first.relativeScene, "./a/ball1.pov");
  EXPECT_EQ(first.relativeImage, "./a/ball1.png");
  EXPECT_EQ(first.relativeFolder, "./a");
  EXPECT_EQ(first.sceneName, "ball1.pov");
  EXPECT_EQ(first.imageName, "ball1.png");
  EXPECT_EQ(first.tempName, ".ball1.part.png");
  EXPECT_EQ(first.imagePath, root_ + "/shot/a/ball1.png");
  EXPECT_EQ(first.tempPath, root_ + "/shot/a/.ball1.part.png");
  EXPECT_EQ(first.logPath, root_ + "/shot/a/ball1.log");
  EXPECT_EQ(first.spareLogPath, root_ + "/shot/a/ball1.reelrender.log");
  // The temporary image and the render state share this stem: .ball1.part with .png is the image,
  // and with .pov-state the state.
  EXPECT_EQ(first.tempStem, ".ball1.part");
  EXPECT_EQ(first.statePath, root_ + "/shot/a/.ball1.part.pov-state");
  EXPECT_EQ(plan.frames[1].relativeScene, "./b/orbit 1.pov");
  EXPECT_EQ(plan.frames[1].shownLog, root_ + "/shot/b/orbit 1.log");

  // A --with file takes part in finding the shared folder. Here shot/a and inc meet only at the
  // top, so the root moves up and the same scene becomes ./shot/a/ball1.pov.
  const PlanResult with = PlanFrames(RequestFor({root_ + "/shot/a/ball1.pov"}, {root_ + "/inc/wood.inc"}));
  ASSERT_TRUE(with.plan) << with.problem;
  EXPECT_EQ(with.plan->root, root_);
  EXPECT_EQ(with.plan->frames[0].relativeScene, "./shot/a/ball1.pov");
  EXPECT_EQ(with.plan->relativeWith, (std::vector<std::string>{"./inc/wood.inc"}));

  // A single scene has its own folder as the root, which leaves a plain dot as the relative
  // folder.
  const PlanResult alone = PlanFrames(RequestFor({root_ + "/shot/a/ball1.pov"}));
  ASSERT_TRUE(alone.plan);
  EXPECT_EQ(alone.plan->frames[0].relativeScene, "./ball1.pov");
  EXPECT_EQ(alone.plan->frames[0].relativeFolder, ".");
}

// POV-Ray numbers an animation's images with as many digits as the final
// frame has (frames 1-12 of spin.pov: spin01.png ... spin12.png), and its
// temporary image and render state from the +O name the same way.
TEST_F(FramePlanTest, AClockAnimationsFramesAreNamedAsPovRayNumbersThem) {
  RenderRequest request = RequestFor({"shot/a/ball1.pov"});
  // Frames 9 to 12 make four frames. The last number has two digits, so frame 9 is written 09 and
  // put right after the stem: ball1 and 09 give ball109.png.
  request.animation = ClockAnimation{9, 12};
  // The scene is given relative to root_, so the working folder is moved for the one call. It is
  // put back before the first ASSERT, which would leave the test at once and keep later tests in
  // the wrong folder.
  const fs::path here = fs::current_path();
  fs::current_path(root_);
  const PlanResult planned = PlanFrames(request);
  fs::current_path(here);
  ASSERT_TRUE(planned.plan) << planned.problem;
  const FramePlan& plan = *planned.plan;
  ASSERT_EQ(plan.frames.size(), 4u);
  const Frame& frame = plan.frames[0];
  EXPECT_EQ(frame.clockFrame, 9u);
  EXPECT_EQ(frame.scene, "shot/a/ball1.pov");
  EXPECT_EQ(frame.relativeScene, "./ball1.pov");
  EXPECT_EQ(frame.imageName, "ball109.png");
  EXPECT_EQ(frame.relativeImage, "./ball109.png");
  // POV-Ray is handed the name without a number and adds 09 before the extension by itself. The
  // planned tempName has to foretell that result, or the finished image would not be found.
  EXPECT_EQ(frame.povrayOutput, ".ball1.part.png");
  EXPECT_EQ(frame.tempName, ".ball1.part09.png");
  EXPECT_EQ(frame.statePath, root_ + "/shot/a/.ball1.part09.pov-state");
  EXPECT_EQ(frame.logPath, root_ + "/shot/a/ball109.log");
  EXPECT_EQ(frame.spareLogPath, root_ + "/shot/a/ball109.reelrender.log");
  EXPECT_EQ(frame.shownImage, "shot/a/ball109.png");
  EXPECT_EQ(frame.shownLog, "shot/a/ball109.log");
  EXPECT_EQ(frame.shownFrame, "shot/a/ball1.pov, frame 9");
  // Index 3 is clock frame 12. The images run from ball109 to ball112 in steps of one, so they
  // also pass as a movie series.
  EXPECT_EQ(plan.frames[3].imageName, "ball112.png");
  EXPECT_EQ(MovieSeriesProblem(plan, ImageFormat::Png), "");

  struct Case {
    std::uint32_t frame, last;
    const char* number;
  };
  // The width comes from the last frame and not from the frame itself: 7 of 9 stays 7, 7 of 10
  // becomes 07, and 42 of 100 becomes 042.
  for (const Case& c :
       {Case{0, 0, "0"}, Case{7, 9, "7"}, Case{7, 10, "07"}, Case{42, 100, "042"}, Case{1000, 1000, "1000"}}) {
    EXPECT_EQ(ClockFrameNumber(c.frame, c.last), c.number);
  }
  // A series frame keeps its names.
  const PlanResult series = PlanFrames(RequestFor({root_ + "/shot/a/ball1.pov"}));
  ASSERT_TRUE(series.plan);
  EXPECT_FALSE(series.plan->frames[0].clockFrame.has_value());
  EXPECT_EQ(series.plan->frames[0].shownFrame, root_ + "/shot/a/ball1.pov");
  EXPECT_EQ(series.plan->frames[0].tempName, ".ball1.part.png");
}

// Names meant for messages keep the relative spelling of the request, while imagePath is absolute.
// The format changes the image's extension only; both logs keep theirs.
TEST_F(FramePlanTest, ShownNamesFollowTheSceneAsGiven) {
  RenderRequest request = RequestFor({"shot/a/ball1.pov"});
  request.format = ImageFormat::Tga;
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  const PlanResult planned = PlanFrames(request);
  fs::current_path(before);
  ASSERT_TRUE(planned.plan) << planned.problem;
  EXPECT_EQ(planned.plan->frames[0].shownImage, "shot/a/ball1.tga");
  EXPECT_EQ(planned.plan->frames[0].shownLog, "shot/a/ball1.log");
  EXPECT_EQ(planned.plan->frames[0].shownSpareLog, "shot/a/ball1.reelrender.log");
  EXPECT_EQ(planned.plan->frames[0].imagePath, root_ + "/shot/a/ball1.tga");
}

TEST_F(FramePlanTest, RefusesWhatCannotBeRendered) {
  // Replacing the extension turns ball1.inc and ball1.pov into the same ball1.png, which is why
  // the pair is refused. For still.png the image name equals the scene name, so a render would
  // destroy its own input.
  test::WriteText(root_ + "/shot/a/ball1.inc", "");
  test::WriteText(root_ + "/shot/a/quote\".pov", "");
  test::WriteText(root_ + "/shot/a/back\\slash.pov", "");
  test::WriteText(root_ + "/shot/a/\xC3\xBC.pov", "");
  test::WriteText(root_ + "/shot/a/still.png", "");
  struct Case {
    std::vector<std::string> scenes;
    std::vector<std::string> with;
    std::string problem;
  };
  // The string ends in a slash, so by itself it names a folder. The second case passes it as a
  // scene and expects the same refusal as for a missing file.
  const std::string a = root_ + "/shot/a/";
  const Case cases[] = {
      {{a + "none.pov"}, {}, "cannot read " + a + "none.pov"},
      {{a}, {}, "cannot read " + a},
      {{a + "ball1.pov"}, {a + "none.inc"}, "cannot read " + a + "none.inc"},
      {{a + "ball1.pov", a + "ball1.inc"},
       {},
       a + "ball1.pov and " + a + "ball1.inc would both render into " + a + "ball1.png"},
      {{a + "still.png"}, {}, "the image or log of " + a + "still.png would overwrite the scene"},
  };
  for (const Case& c : cases) {
    const PlanResult planned = PlanFrames(RequestFor(c.scenes, c.with));
    EXPECT_FALSE(planned.plan) << c.problem;
    EXPECT_EQ(planned.problem, c.problem);
  }
  // These files exist, so the refusal is about the characters in their names: a double quote, a
  // backslash and bytes outside ASCII. Only the start of the message is fixed here.
  for (const char* name : {"quote\".pov", "back\\slash.pov", "\xC3\xBC.pov"}) {
    const PlanResult planned = PlanFrames(RequestFor({a + name}));
    EXPECT_FALSE(planned.plan) << name;
    EXPECT_NE(planned.problem.find("POV-Ray cannot take the name " + a + name), std::string::npos) << planned.problem;
  }
}

TEST_F(FramePlanTest, AFrameIsRenderedWhenItsWholeImageIsNewerThanItsSceneAndItsFiles) {
  const std::string scene = root_ + "/shot/a/ball1.pov";
  const std::string include = root_ + "/inc/wood.inc";
  const std::string other = root_ + "/inc/oak.inc";
  test::WriteText(other, "");
  RenderRequest request = RequestFor({scene}, {other, include});
  const FramePlan plan = *PlanFrames(request).plan;
  const Frame& frame = plan.frames[0];
  // The request is captured by reference and the --with times are read again at each call, so a
  // touched file or a changed width shows in the next call without planning again.
  const auto rendered = [&] { return IsRendered(frame, request, WithFilesChangedAt(plan)); };
  const std::string png = WholePng();
  test::WriteText(frame.imagePath, png);
  // Every time is counted back from this one moment: oak.inc 3 hours, the scene and wood.inc 2
  // hours, the image 1 hour. Setting them outright keeps the result independent of the file
  // system's time resolution and the speed of the writes.
  const auto now = fs::file_time_type::clock::now();
  const auto setTime = [](const std::string& path, fs::file_time_type time) { fs::last_write_time(path, time); };
  setTime(scene, now - std::chrono::hours(2));
  setTime(include, now - std::chrono::hours(2));
  setTime(other, now - std::chrono::hours(3));
  setTime(frame.imagePath, now - std::chrono::hours(1));
  EXPECT_TRUE(rendered());
  EXPECT_EQ(WithFilesChangedAt(plan), now - std::chrono::hours(2)) << "the newest --with file's time";

  // From here each change is undone before the next one is made, so that every refusal has a
  // single cause.
  setTime(scene, now);
  EXPECT_FALSE(rendered()) << "the scene changed after the render";
  setTime(scene, now - std::chrono::hours(2));
  setTime(include, now);
  EXPECT_FALSE(rendered()) << "a --with file changed after the render";
  setTime(include, now - std::chrono::hours(2));

  request.width = 64;
  EXPECT_FALSE(rendered()) << "another size";
  request.width = 32;
  // With no --with files, the value from WithFilesChangedAt must not make the image look outdated.
  EXPECT_TRUE(IsRendered(frame, request, WithFilesChangedAt(*PlanFrames(RequestFor({scene})).plan)))
      << "without --with files";
  fs::remove(other);
  // One unreadable time empties the whole result, although wood.inc can still be read. The frame
  // then counts as not rendered, since nothing shows that its image is up to date.
  EXPECT_EQ(WithFilesChangedAt(plan), std::nullopt) << "a --with file whose time cannot be read";
  EXPECT_FALSE(rendered());
  test::WriteText(other, "");
  setTime(other, now - std::chrono::hours(3));
  // Only the last byte is missing, and the image is again dated after the scene and both include
  // files, so the short file is the only reason left to refuse it.
  test::WriteText(frame.imagePath, png.substr(0, png.size() - 1));
  setTime(frame.imagePath, now - std::chrono::hours(1));
  EXPECT_FALSE(rendered()) << "an image cut short";
}

// reeljoin walks the series by name from the first image, so the images must
// be that walk, in the order given.
TEST_F(FramePlanTest, AMovieNeedsTheImagesReeljoinWalksFromTheFirst) {
  struct Case {
    std::vector<std::string> scenes;  // in shot/a
    std::string problem;              // after, takes, not; empty when joined
  };
  const std::string a = root_ + "/shot/a/";
  // The last run of digits is stepped and the text after it stays: take2_08-hi leads to
  // take2_09-hi. A carry may add a digit, as from s9 to s10, but s09 leads to s10 and never to
  // s010. A first name without digits, such as a.png, is followed by a000001.png. Order counts
  // too: after a002 comes a003, so a001 is refused there.
  const Case cases[] = {
      {{"m000001.pov", "m000002.pov", "m000003.pov"}, ""},
      {{"one.pov"}, ""},
      {{"s9.pov", "s10.pov", "s11.pov"}, ""},
      {{"s099.pov", "s100.pov"}, ""},
      {{"take2_08-hi.pov", "take2_09-hi.pov"}, ""},
      {{"a001.pov", "a003.pov"}, "a001.png a002.png a003.png"},
      {{"a002.pov", "a001.pov"}, "a002.png a003.png a001.png"},
      {{"s09.pov", "s010.pov"}, "s09.png s10.png s010.png"},
      {{"a.pov", "b.pov"}, "a.png a000001.png b.png"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> scenes;
    for (const std::string& scene : c.scenes) {
      // PlanFrames refuses scenes it cannot read, so each one is written first. Scenes left from
      // earlier cases do no harm, because a plan holds just the scenes it was given.
      test::WriteText(a + scene, test::SceneText(0));
      scenes.push_back(a + scene);
    }
    const PlanResult planned = PlanFrames(RequestFor(scenes));
    ASSERT_TRUE(planned.plan) << planned.problem;
    std::string expected;
    if (!c.problem.empty()) {
      // The three names are split at blanks, so a name in this table must not contain one.
      std::istringstream names(c.problem);
      std::string after, takes, given;
      names >> after >> takes >> given;
      expected = "the images are not one numbered series: after " + a + after + " reeljoin takes " + a + takes +
                 ", not " + a + given;
    }
    EXPECT_EQ(MovieSeriesProblem(*planned.plan, ImageFormat::Png), expected) << c.scenes.front();
  }

  // A name spelled otherwise than reeljoin steps it, for the same image.
  test::WriteText(a + "ball1.png", WholePng());
  test::WriteText(a + "ball2.png", WholePng());
  // The path through shot/b/.. leads to the ball2.png that follows ball1.png. A different spelling
  // of the folder alone must not break the series.
  const PlanResult spelled = PlanFrames(RequestFor({a + "ball1.pov", root_ + "/shot/b/../a/ball2.pov"}));
  ASSERT_TRUE(spelled.plan) << spelled.problem;
  EXPECT_EQ(MovieSeriesProblem(*spelled.plan, ImageFormat::Png), "");
}

// With every frame rendered, a movie of scenes that are not one series is
// refused before reeljoin is started, with status 1.
TEST_F(FramePlanTest, TheProgramJoinsNoMovieOfImagesThatAreNotOneSeries) {
  // The scenes are dated two hours back and the images are written now at the requested size. Both
  // frames therefore count as rendered, and the run reaches the movie step without starting a
  // render.
  const auto now = fs::file_time_type::clock::now();
  for (const char* name : {"a001", "a003"}) {
    test::WriteText(root_ + "/shot/a/" + name + ".pov", test::SceneText(0));
    fs::last_write_time(root_ + "/shot/a/" + name + ".pov", now - std::chrono::hours(2));
    test::WriteText(root_ + "/shot/a/" + name + ".png", WholePng());
  }
  const test::Output output =
      test::run({{"--size", "32x24", "--movie", "film", "a001.pov", "a003.pov"}, root_ + "/shot/a", {}, {}});
  EXPECT_EQ(output.status, 1);
  // The scenes were given as bare names, so the message shows bare image names as well.
  EXPECT_EQ(output.err,
            "reelrender: the images are not one numbered series: after a001.png reeljoin takes a002.png, not "
            "a003.png; no movie\n");
  EXPECT_FALSE(test::exists(root_ + "/shot/a/film.avi"));
}

}  // namespace
}  // namespace reelrender
