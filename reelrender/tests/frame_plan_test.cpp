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

RenderRequest request_for(std::vector<std::string> scenes, std::vector<std::string> with = {}) {
  RenderRequest request;
  request.scenes = std::move(scenes);
  request.with_files = std::move(with);
  request.width = 32;
  request.height = 24;
  return request;
}

// A whole 32x24 PNG.
std::string whole_png() { return test::png_file(32, 24); }

class FramePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::canonical(dir_.path()).string();
    fs::create_directories(root_ + "/shot/a");
    fs::create_directories(root_ + "/shot/b");
    fs::create_directories(root_ + "/inc");
    for (const char* name : {"shot/a/ball1.pov", "shot/a/ball2.pov", "shot/b/orbit 1.pov", "inc/wood.inc"}) {
      test::write_text(root_ + "/" + name, test::scene_text(0));
    }
  }
  test::TempDir dir_;
  std::string root_;
};

TEST_F(FramePlanTest, NamesEveryFileBelowTheDeepestSharedFolder) {
  const PlanResult planned = plan_frames(
      request_for({root_ + "/shot/a/ball1.pov", root_ + "/shot/b/orbit 1.pov", root_ + "/shot/a/../a/ball1.pov"}));
  ASSERT_TRUE(planned.plan) << planned.problem;
  const FramePlan& plan = *planned.plan;
  EXPECT_EQ(plan.root, root_ + "/shot");
  ASSERT_EQ(plan.frames.size(), 2u) << "a scene named twice is one frame";
  const Frame& first = plan.frames[0];
  EXPECT_EQ(first.relative_scene, "./a/ball1.pov");
  EXPECT_EQ(first.relative_image, "./a/ball1.png");
  EXPECT_EQ(first.relative_folder, "./a");
  EXPECT_EQ(first.scene_name, "ball1.pov");
  EXPECT_EQ(first.image_name, "ball1.png");
  EXPECT_EQ(first.temp_name, ".ball1.part.png");
  EXPECT_EQ(first.image_path, root_ + "/shot/a/ball1.png");
  EXPECT_EQ(first.temp_path, root_ + "/shot/a/.ball1.part.png");
  EXPECT_EQ(first.log_path, root_ + "/shot/a/ball1.log");
  EXPECT_EQ(first.spare_log_path, root_ + "/shot/a/ball1.reelrender.log");
  EXPECT_EQ(first.temp_stem, ".ball1.part");
  EXPECT_EQ(first.state_path, root_ + "/shot/a/.ball1.part.pov-state");
  EXPECT_EQ(plan.frames[1].relative_scene, "./b/orbit 1.pov");
  EXPECT_EQ(plan.frames[1].shown_log, root_ + "/shot/b/orbit 1.log");

  const PlanResult with = plan_frames(request_for({root_ + "/shot/a/ball1.pov"}, {root_ + "/inc/wood.inc"}));
  ASSERT_TRUE(with.plan) << with.problem;
  EXPECT_EQ(with.plan->root, root_);
  EXPECT_EQ(with.plan->frames[0].relative_scene, "./shot/a/ball1.pov");
  EXPECT_EQ(with.plan->relative_with, (std::vector<std::string>{"./inc/wood.inc"}));

  const PlanResult alone = plan_frames(request_for({root_ + "/shot/a/ball1.pov"}));
  ASSERT_TRUE(alone.plan);
  EXPECT_EQ(alone.plan->frames[0].relative_scene, "./ball1.pov");
  EXPECT_EQ(alone.plan->frames[0].relative_folder, ".");
}

// POV-Ray numbers an animation's images with as many digits as the final
// frame has (frames 1-12 of spin.pov: spin01.png ... spin12.png), and its
// temporary image and render state from the +O name the same way.
TEST_F(FramePlanTest, AClockAnimationsFramesAreNamedAsPovRayNumbersThem) {
  RenderRequest request = request_for({"shot/a/ball1.pov"});
  request.animation = ClockAnimation{9, 12};
  const fs::path here = fs::current_path();
  fs::current_path(root_);
  const PlanResult planned = plan_frames(request);
  fs::current_path(here);
  ASSERT_TRUE(planned.plan) << planned.problem;
  const FramePlan& plan = *planned.plan;
  ASSERT_EQ(plan.frames.size(), 4u);
  const Frame& frame = plan.frames[0];
  EXPECT_EQ(frame.clock_frame, 9u);
  EXPECT_EQ(frame.scene, "shot/a/ball1.pov");
  EXPECT_EQ(frame.relative_scene, "./ball1.pov");
  EXPECT_EQ(frame.image_name, "ball109.png");
  EXPECT_EQ(frame.relative_image, "./ball109.png");
  EXPECT_EQ(frame.povray_output, ".ball1.part.png");
  EXPECT_EQ(frame.temp_name, ".ball1.part09.png");
  EXPECT_EQ(frame.state_path, root_ + "/shot/a/.ball1.part09.pov-state");
  EXPECT_EQ(frame.log_path, root_ + "/shot/a/ball109.log");
  EXPECT_EQ(frame.spare_log_path, root_ + "/shot/a/ball109.reelrender.log");
  EXPECT_EQ(frame.shown_image, "shot/a/ball109.png");
  EXPECT_EQ(frame.shown_log, "shot/a/ball109.log");
  EXPECT_EQ(frame.shown_frame, "shot/a/ball1.pov, frame 9");
  EXPECT_EQ(plan.frames[3].image_name, "ball112.png");
  EXPECT_EQ(movie_series_problem(plan, ImageFormat::png), "");

  struct Case {
    std::uint32_t frame, last;
    const char* number;
  };
  for (const Case& c : {Case{0, 0, "0"}, Case{7, 9, "7"}, Case{7, 10, "07"}, Case{42, 100, "042"},
                        Case{1000, 1000, "1000"}}) {
    EXPECT_EQ(clock_frame_number(c.frame, c.last), c.number);
  }
  // A series frame keeps its names.
  const PlanResult series = plan_frames(request_for({root_ + "/shot/a/ball1.pov"}));
  ASSERT_TRUE(series.plan);
  EXPECT_FALSE(series.plan->frames[0].clock_frame.has_value());
  EXPECT_EQ(series.plan->frames[0].shown_frame, root_ + "/shot/a/ball1.pov");
  EXPECT_EQ(series.plan->frames[0].temp_name, ".ball1.part.png");
}

TEST_F(FramePlanTest, ShownNamesFollowTheSceneAsGiven) {
  RenderRequest request = request_for({"shot/a/ball1.pov"});
  request.format = ImageFormat::tga;
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  const PlanResult planned = plan_frames(request);
  fs::current_path(before);
  ASSERT_TRUE(planned.plan) << planned.problem;
  EXPECT_EQ(planned.plan->frames[0].shown_image, "shot/a/ball1.tga");
  EXPECT_EQ(planned.plan->frames[0].shown_log, "shot/a/ball1.log");
  EXPECT_EQ(planned.plan->frames[0].shown_spare_log, "shot/a/ball1.reelrender.log");
  EXPECT_EQ(planned.plan->frames[0].image_path, root_ + "/shot/a/ball1.tga");
}

TEST_F(FramePlanTest, RefusesWhatCannotBeRendered) {
  test::write_text(root_ + "/shot/a/ball1.inc", "");
  test::write_text(root_ + "/shot/a/quote\".pov", "");
  test::write_text(root_ + "/shot/a/back\\slash.pov", "");
  test::write_text(root_ + "/shot/a/\xC3\xBC.pov", "");
  test::write_text(root_ + "/shot/a/still.png", "");
  struct Case {
    std::vector<std::string> scenes;
    std::vector<std::string> with;
    std::string problem;
  };
  const std::string a = root_ + "/shot/a/";
  const Case cases[] = {
      {{a + "none.pov"}, {}, "cannot read " + a + "none.pov"},
      {{a}, {}, "cannot read " + a},
      {{a + "ball1.pov"}, {a + "none.inc"}, "cannot read " + a + "none.inc"},
      {{a + "ball1.pov", a + "ball1.inc"}, {}, a + "ball1.pov and " + a + "ball1.inc would both render into " + a + "ball1.png"},
      {{a + "still.png"}, {}, "the image or log of " + a + "still.png would overwrite the scene"},
  };
  for (const Case& c : cases) {
    const PlanResult planned = plan_frames(request_for(c.scenes, c.with));
    EXPECT_FALSE(planned.plan) << c.problem;
    EXPECT_EQ(planned.problem, c.problem);
  }
  for (const char* name : {"quote\".pov", "back\\slash.pov", "\xC3\xBC.pov"}) {
    const PlanResult planned = plan_frames(request_for({a + name}));
    EXPECT_FALSE(planned.plan) << name;
    EXPECT_NE(planned.problem.find("POV-Ray cannot take the name " + a + name), std::string::npos) << planned.problem;
  }
}

TEST_F(FramePlanTest, AFrameIsRenderedWhenItsWholeImageIsNewerThanItsSceneAndItsFiles) {
  const std::string scene = root_ + "/shot/a/ball1.pov";
  const std::string include = root_ + "/inc/wood.inc";
  const std::string other = root_ + "/inc/oak.inc";
  test::write_text(other, "");
  RenderRequest request = request_for({scene}, {other, include});
  const FramePlan plan = *plan_frames(request).plan;
  const Frame& frame = plan.frames[0];
  const auto rendered = [&] { return is_rendered(frame, request, with_files_changed_at(plan)); };
  const std::string png = whole_png();
  test::write_text(frame.image_path, png);
  const auto now = fs::file_time_type::clock::now();
  const auto set_time = [](const std::string& path, fs::file_time_type time) { fs::last_write_time(path, time); };
  set_time(scene, now - std::chrono::hours(2));
  set_time(include, now - std::chrono::hours(2));
  set_time(other, now - std::chrono::hours(3));
  set_time(frame.image_path, now - std::chrono::hours(1));
  EXPECT_TRUE(rendered());
  EXPECT_EQ(with_files_changed_at(plan), now - std::chrono::hours(2)) << "the newest --with file's time";

  set_time(scene, now);
  EXPECT_FALSE(rendered()) << "the scene changed after the render";
  set_time(scene, now - std::chrono::hours(2));
  set_time(include, now);
  EXPECT_FALSE(rendered()) << "a --with file changed after the render";
  set_time(include, now - std::chrono::hours(2));

  request.width = 64;
  EXPECT_FALSE(rendered()) << "another size";
  request.width = 32;
  EXPECT_TRUE(is_rendered(frame, request, with_files_changed_at(*plan_frames(request_for({scene})).plan)))
      << "without --with files";
  fs::remove(other);
  EXPECT_EQ(with_files_changed_at(plan), std::nullopt) << "a --with file whose time cannot be read";
  EXPECT_FALSE(rendered());
  test::write_text(other, "");
  set_time(other, now - std::chrono::hours(3));
  test::write_text(frame.image_path, png.substr(0, png.size() - 1));
  set_time(frame.image_path, now - std::chrono::hours(1));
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
      test::write_text(a + scene, test::scene_text(0));
      scenes.push_back(a + scene);
    }
    const PlanResult planned = plan_frames(request_for(scenes));
    ASSERT_TRUE(planned.plan) << planned.problem;
    std::string expected;
    if (!c.problem.empty()) {
      std::istringstream names(c.problem);
      std::string after, takes, given;
      names >> after >> takes >> given;
      expected = "the images are not one numbered series: after " + a + after + " reeljoin takes " + a + takes +
                 ", not " + a + given;
    }
    EXPECT_EQ(movie_series_problem(*planned.plan, ImageFormat::png), expected) << c.scenes.front();
  }

  // A name spelled otherwise than reeljoin steps it, for the same image.
  test::write_text(a + "ball1.png", whole_png());
  test::write_text(a + "ball2.png", whole_png());
  const PlanResult spelled = plan_frames(request_for({a + "ball1.pov", root_ + "/shot/b/../a/ball2.pov"}));
  ASSERT_TRUE(spelled.plan) << spelled.problem;
  EXPECT_EQ(movie_series_problem(*spelled.plan, ImageFormat::png), "");
}

// With every frame rendered, a movie of scenes that are not one series is
// refused before reeljoin is started, with status 1.
TEST_F(FramePlanTest, TheProgramJoinsNoMovieOfImagesThatAreNotOneSeries) {
  const auto now = fs::file_time_type::clock::now();
  for (const char* name : {"a001", "a003"}) {
    test::write_text(root_ + "/shot/a/" + name + ".pov", test::scene_text(0));
    fs::last_write_time(root_ + "/shot/a/" + name + ".pov", now - std::chrono::hours(2));
    test::write_text(root_ + "/shot/a/" + name + ".png", whole_png());
  }
  const test::Output output =
      test::run({{"--size", "32x24", "--movie", "film", "a001.pov", "a003.pov"}, root_ + "/shot/a", {}, {}});
  EXPECT_EQ(output.status, 1);
  EXPECT_EQ(output.err,
            "reelrender: the images are not one numbered series: after a001.png reeljoin takes a002.png, not "
            "a003.png; no movie\n");
  EXPECT_FALSE(test::exists(root_ + "/shot/a/film.avi"));
}

}  // namespace
}  // namespace reelrender
