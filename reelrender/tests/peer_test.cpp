// reelrender with its peers: real POV-Ray renders through real GNU parallel,
// and real OpenSSH servers started on loopback ports for --hosts.
// Stand-ins on PATH count POV-Ray's starts (and hold chosen frames); a
// stand-in ssh runs each command in a folder of its own per host name, so
// files really are sent and brought back without a network.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "reelrender/command_line.h"
#include "reelrender/frame_log.h"
#include "reelrender/image_check.h"
#include "ssh_server.h"
#include "test_support.h"

namespace reelrender {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// For the tests that compare images by their decoded pixels.
#define SKIP_WITHOUT_DECODER()                                                                         \
  do {                                                                                                 \
    if (!test::OnPath("ffmpeg")) GTEST_SKIP() << "ffmpeg, which decodes the images, is not installed"; \
  } while (false)

// An image format: reelrender's --format, POV-Ray's option for it, the
// images' extension.
struct FormatCase {
  const char* format;
  const char* option;
  const char* extension;
};

// For the tests that send files to hosts.
#define SKIP_WITHOUT_RSYNC()                                                                                    \
  do {                                                                                                          \
    if (!test::OnPath("rsync")) GTEST_SKIP() << "rsync, which GNU parallel sends files with, is not installed"; \
  } while (false)

// The include file the scenes written with one take their ball's pigment from.
constexpr char kBallInclude[] = "#declare Ball_Pigment = pigment { color rgb <0.2, 0.9, 0.3> }\n";

class PeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    realPovray_ = test::FindOnPath("povray");
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "shot");
    // Counts every start and holds frames (test_support.h).
    test::WriteHoldingPovray(dir_ / "bin/povray", dir_.path(), realPovray_);
  }

  // ssh HOST COMMAND...: runs COMMAND in hosts/HOST, which is HOME there;
  // the host "down" cannot be reached.
  void write_ssh_stand_in() { test::WriteSshStandIn(dir_ / "ssh", dir_ / "hosts"); }

  // Scenes shot/NAME with the ball at a different place in each.
  void write_scenes(const std::vector<std::string>& names, const std::string& include = {}) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      test::WriteText(dir_ / ("shot/" + names[i]), test::SceneText(-1.5 + 0.5 * static_cast<double>(i), include));
    }
  }

  std::size_t starts() const {
    if (!test::exists(dir_ / "starts")) return 0;
    const std::string text = test::ReadText(dir_ / "starts");
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }

  test::Invocation invocation(Args args, std::vector<std::string> environment = {}) const {
    return test::Invocation{std::move(args), dir_.path(), std::move(environment), dir_ / "bin"};
  }

  // POV-Ray's own render of the scene, with the options reelrender passes,
  // decoded to pixels.
  std::string own_render(const std::string& scene, const char* FormatOption, const std::string& extra = {}) {
    const std::string image = dir_ / "own";
    const int status =
        test::shell("cd " + test::quoted(fs::path(scene).parent_path().string()) + " && " + test::quoted(realPovray_) +
                    " " + test::quoted("+I\"" + fs::path(scene).filename().string() + "\"") + " " +
                    test::quoted("+O" + image + (FormatOption[2] == 'N' ? ".png" : ".tga")) + " +W32 +H24 -D " +
                    FormatOption + " " + extra + " > /dev/null 2>&1");
    EXPECT_EQ(status, 0) << "POV-Ray could not render " << scene;
    const std::string file = image + (FormatOption[2] == 'N' ? ".png" : ".tga");
    std::string pixels = test::DecodedPixels(file);
    fs::remove(file);
    return pixels;
  }

  // Each scene shot/NAME has its PNG image beside it (brought back from a
  // host), POV-Ray's own render of it.
  void expect_own_renders(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const std::string image = dir_ / ("shot/" + fs::path(name).stem().string() + ".png");
      ASSERT_TRUE(test::exists(image)) << image << " came back";
      EXPECT_EQ(test::DecodedPixels(image), own_render(dir_ / ("shot/" + name), "+FN")) << name;
    }
  }

  // POV-Ray's own loop over a clock animation: shot/NAME rendered in a
  // copy of shot/ (its images left out) with `loop` (+KFI ... +KFF ...), its
  // images decoded by the names POV-Ray gave them.
  std::map<std::string, std::string> own_loop(const std::string& name, const std::string& loop) {
    const std::string own = dir_ / "own";
    fs::remove_all(own);
    for (const std::string& file : test::FilesBelow(dir_ / "shot")) {
      if (file.ends_with(".png")) continue;  // the images to compare with
      fs::create_directories(fs::path(own + "/" + file).parent_path());
      fs::copy_file(dir_ / ("shot/" + file), own + "/" + file);
    }
    const int status = test::shell("cd " + test::quoted(own) + " && " + test::quoted(realPovray_) + " +I" + name +
                                   " +W32 +H24 -D +FN " + loop + " > /dev/null 2>&1");
    EXPECT_EQ(status, 0) << "POV-Ray could not render " << name << " " << loop;
    std::map<std::string, std::string> images;
    for (const std::string& file : test::FilesBelow(own)) {
      if (file.ends_with(".png")) images[file] = test::DecodedPixels(own + "/" + file);
    }
    fs::remove_all(own);
    return images;
  }

  test::TempDir dir_;
  std::string realPovray_;
};

// A clock animation whose every frame shows its clock, clock_delta,
// frame_number, initial_frame and final_frame.
std::string ClockSceneText(const std::string& extra = {}) {
  return "#version 3.7;\n"
         "global_settings { assumed_gamma 1.0 }\n"
         "camera { location <0, 1, -4> look_at <0, 0.5, 0> }\n"
         "light_source { <-3, 6, -4> color rgb 1 }\n"
         "plane { y, 0 pigment { checker color rgb 0.9 color rgb <0.2, 0.3, 0.5> } }\n"
         "sphere { <clock - 0.5, 0.6, 0>, 0.2 + 0.4 * clock_delta\n"
         "  pigment { color rgb <frame_number / final_frame, initial_frame / final_frame, 0.5> } }\n" +
         extra;
}

// Every frame of reelrender's is POV-Ray's own render of that frame in one
// +KFI/+KFF run, named as POV-Ray named it; one POV-Ray start a frame, and a
// second run keeps them all.
TEST_F(PeerTest, AClockAnimationIsPovRaysOwnLoopFrameByFrame) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_DECODER();
  test::WriteText(dir_ / "shot/spin.pov", ClockSceneText());
  struct Case {
    Args options;
    const char* loop;
    std::size_t frames;
  };
  const Case cases[] = {
      {{"--frames", "1-12"}, "+KFI1 +KFF12", 12},
      {{"--frames", "3-5", "--clock", "-1,2.5", "--cyclic", "--order", "spread"}, "+KFI3 +KFF5 +KI-1 +KF2.5 +KC", 3},
      {{"--frames", "2-2"}, "+KFI2 +KFF2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    for (const std::string& file : test::FilesBelow(dir_ / "shot")) {
      if (file != "spin.pov") fs::remove(dir_ / ("shot/" + file));
    }
    fs::remove(dir_ / "starts");
    Args args = c.options;
    args.insert(args.end(), {"--size", "32x24", "shot/spin.pov"});
    const test::Output output = test::run(invocation(args));
    ASSERT_EQ(output.status, 0) << output.err;
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(starts(), c.frames);
    const std::map<std::string, std::string> own = own_loop("spin.pov", c.loop);
    ASSERT_EQ(own.size(), c.frames);
    std::vector<std::string> expected = {"spin.pov"};
    for (const auto& [name, pixels] : own) {
      expected.push_back(name);
      ASSERT_TRUE(test::exists(dir_ / ("shot/" + name))) << name;
      EXPECT_EQ(test::DecodedPixels(dir_ / ("shot/" + name)), pixels) << name;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::FilesBelow(dir_ / "shot"), expected);
    fs::remove(dir_ / "starts");
    const test::Output again = test::run(invocation(args));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(starts(), 0u) << "every frame already rendered";
  }
}

// Interrupted, a clock animation leaves no half image and no render state;
// the next run renders only the missing frames, a hung frame's try is ended
// by --timeout and named, and --movie joins the frames in frame order, even
// when they were started spread.
TEST_F(PeerTest, AClockAnimationResumesTimesOutAndJoinsInFrameOrder) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_DECODER();
  test::WriteText(dir_ / "shot/orbit-hold.pov", ClockSceneText());
  const Args args = {"--size", "32x24", "--jobs", "2", "--frames", "1-4", "shot/orbit-hold.pov"};
  const test::Invocation first = invocation(args);
  const pid_t child = test::start(first);
  const auto held = [this] {
    return test::exists(dir_ / "shot/.orbit-hold.part1.png") && test::exists(dir_ / "shot/.orbit-hold.part2.png") &&
           test::exists(dir_ / "shot/.orbit-hold.part1.pov-state");
  };
  for (int i = 0; i < 6000 && !held(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(held()) << "the held frames never started";
  ASSERT_EQ(::kill(child, SIGINT), 0);
  const test::Output stopped = test::finish(child, first);
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.err.find("reelrender: interrupted: 0 of 4 frames rendered"), std::string::npos) << stopped.err;
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"), std::vector<std::string>{"orbit-hold.pov"});

  // Frame 3 never ends.
  test::WriteText(dir_ / "go", "");
  test::WriteText(dir_ / "shot/orbit-hold.pov", ClockSceneText("#if (frame_number = 3) #while (1) #end #end\n"));
  Args timed = args;
  timed.insert(timed.end(), {"--timeout", "15", "--order", "spread"});
  const test::Output hung = test::run(invocation(timed));
  EXPECT_EQ(hung.status, 1);
  EXPECT_NE(hung.err.find("reelrender: 1 of 4 frames not rendered:\n"
                          "  shot/orbit-hold.pov, frame 3: ran out of its 15 s (--timeout) on its last try, see "
                          "shot/orbit-hold3.log\n"),
            std::string::npos)
      << hung.err;
  const std::string log = test::ReadText(dir_ / "shot/orbit-hold3.log");
  EXPECT_EQ(log.rfind(std::string(kLogHeading) + "orbit-hold.pov, frame 3\n", 0), 0u) << log;
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"),
            (std::vector<std::string>{"orbit-hold.pov", "orbit-hold1.png", "orbit-hold2.png", "orbit-hold3.log",
                                      "orbit-hold4.png"}));

  // Back to the first scene (newer than the images): all four again, joined
  // in frame order.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  test::WriteText(dir_ / "shot/orbit-hold.pov", ClockSceneText());
  fs::remove(dir_ / "starts");
  Args joined = args;
  joined.insert(joined.end(), {"--order", "spread", "--movie", "shot/film"});
  const test::Output resumed = test::run(invocation(joined));
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(starts(), 4u);
  EXPECT_FALSE(test::exists(dir_ / "shot/orbit-hold3.log"));
  std::string frames;
  for (const char* image : {"orbit-hold1.png", "orbit-hold2.png", "orbit-hold3.png", "orbit-hold4.png"}) {
    frames += test::DecodedPixels(dir_ / ("shot/" + std::string(image)));
  }
  EXPECT_EQ(test::DecodedPixels(dir_ / "shot/film.avi"), frames);
}

TEST_F(PeerTest, ALocalSeriesIsPovRaysOwnRenderOfEachSceneOneStartAFrame) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_DECODER();
  for (const FormatCase& c :
       {FormatCase{"png", "+FN", ".png"}, FormatCase{"tga", "+FT", ".tga"}, FormatCase{"tga-rle", "+FC", ".tga"}}) {
    SCOPED_TRACE(c.format);
    fs::remove_all(dir_ / "shot");
    fs::create_directories(dir_ / "shot");
    fs::remove(dir_ / "starts");
    const std::vector<std::string> names = {"ball 01.pov", "ball's 02.pov", "ball $(x) 03.pov"};
    write_scenes(names);
    Args args = {"--format", c.format, "--size", "32x24"};
    for (const std::string& name : names) args.push_back("shot/" + name);
    const test::Output output = test::run(invocation(args));
    ASSERT_EQ(output.status, 0) << output.err;
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "") << "quiet in a pipe";
    EXPECT_EQ(starts(), names.size());
    for (const std::string& name : names) {
      const std::string image = dir_ / ("shot/" + fs::path(name).stem().string() + c.extension);
      ASSERT_TRUE(test::exists(image)) << image;
      EXPECT_EQ(test::DecodedPixels(image), own_render(dir_ / ("shot/" + name), c.option)) << name;
    }
    EXPECT_EQ(test::FilesBelow(dir_ / "shot").size(), 2 * names.size()) << "scenes and images, nothing else";

    // Everything is rendered: a second run starts POV-Ray for no frame.
    const test::Output again = test::run(invocation(args));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(starts(), names.size());
  }
}

TEST_F(PeerTest, AntialiasAndPovRayOptionsReachPovRay) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_DECODER();
  write_scenes({"a.pov"});
  const test::Output output =
      test::run(invocation({"--size", "32x24", "--antialias", "--jobs", "1", "shot/a.pov", "--", "+Q4"}));
  ASSERT_EQ(output.status, 0) << output.err;
  EXPECT_EQ(test::DecodedPixels(dir_ / "shot/a.png"), own_render(dir_ / "shot/a.pov", "+FN", "+A0.3 +Q4"));
  // --force renders a rendered frame again.
  ASSERT_EQ(test::run(invocation({"--size", "32x24", "--force", "shot/a.pov"})).status, 0);
  EXPECT_EQ(starts(), 2u);
}

TEST_F(PeerTest, AnInterruptedRunLeavesNoHalfImageAndTheNextRendersOnlyTheMissingFrames) {
  SKIP_WITHOUT_PEERS();
  const std::vector<std::string> names = {"f1.pov", "f2.pov", "f3.pov", "f4-hold.pov", "f5-hold.pov", "f6.pov"};
  write_scenes(names);
  Args args = {"--size", "32x24", "--jobs", "2"};
  for (const std::string& name : names) args.push_back("shot/" + name);
  const test::Invocation first = invocation(args);
  const pid_t child = test::start(first);
  // The held frames are reached after the first three, and hold until the
  // interruption; wait for both to stand with their half images written.
  for (int i = 0;
       i < 6000 && !(test::exists(dir_ / "shot/.f4-hold.part.png") && test::exists(dir_ / "shot/.f5-hold.part.png"));
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(test::exists(dir_ / "shot/.f4-hold.part.png") && test::exists(dir_ / "shot/.f5-hold.part.png"))
      << "the held frames never started";
  ASSERT_EQ(::kill(child, SIGINT), 0);
  const test::Output stopped = test::finish(child, first);
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.err.find("reelrender: interrupted: 3 of 6 frames rendered"), std::string::npos) << stopped.err;
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"),
            (std::vector<std::string>{"f1.png", "f1.pov", "f2.png", "f2.pov", "f3.png", "f3.pov", "f4-hold.pov",
                                      "f5-hold.pov", "f6.pov"}))
      << "no half image under any name, no render state, no log of a stopped frame";

  test::WriteText(dir_ / "go", "");
  fs::remove(dir_ / "starts");
  const test::Output resumed = test::run(invocation(args));
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(starts(), 3u) << "only f4, f5 and f6";
  for (const std::string& name : names) {
    EXPECT_TRUE(IsCompleteImage(dir_ / ("shot/" + fs::path(name).stem().string() + ".png"), ImageFormat::Png, 32, 24))
        << name;
  }
}

// A damaged image whose head and tail are intact (the PNG's pixel data zeroed
// in place; the run-length TGA's second half of pixel data lost, its footer
// kept) is no finished frame: the next run renders it again, and only it.
TEST_F(PeerTest, ADamagedImageIsRenderedAgain) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_DECODER();
  for (const FormatCase& c : {FormatCase{"png", "+FN", ".png"}, FormatCase{"tga-rle", "+FC", ".tga"}}) {
    SCOPED_TRACE(c.format);
    fs::remove_all(dir_ / "shot");
    fs::create_directories(dir_ / "shot");
    fs::remove(dir_ / "starts");
    write_scenes({"a.pov", "b.pov"});
    const Args args = {"--format", c.format, "--size", "32x24", "shot/a.pov", "shot/b.pov"};
    ASSERT_EQ(test::run(invocation(args)).status, 0);
    const std::string image = dir_ / (std::string("shot/b") + c.extension);
    const std::string whole = test::ReadText(image);
    std::string damaged = whole;
    if (c.extension == std::string(".png")) {
      const std::size_t idat = whole.find("IDAT");
      ASSERT_NE(idat, std::string::npos);
      std::size_t length = 0;
      for (std::size_t at = idat - 4; at < idat; ++at) length = length << 8 | static_cast<std::uint8_t>(whole[at]);
      damaged.replace(idat + 4, length, length, '\0');
    } else {
      const std::size_t footer = 26;
      const std::size_t pixels = whole.size() - 18 - footer;
      damaged.erase(18 + pixels / 2, pixels - pixels / 2);
    }
    test::WriteText(image, damaged);
    ASSERT_FALSE(
        IsCompleteImage(image, c.extension == std::string(".png") ? ImageFormat::Png : ImageFormat::TgaRle, 32, 24));
    fs::remove(dir_ / "starts");
    const test::Output again = test::run(invocation(args));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(starts(), 1u) << "b alone";
    EXPECT_EQ(test::DecodedPixels(image), own_render(dir_ / "shot/b.pov", c.option));
  }
}

// Interrupted while frames render on another machine: their scratch folders
// there are removed too.
TEST_F(PeerTest, AnInterruptedRunOnHostsLeavesNoCopiesThere) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_RSYNC();
  write_ssh_stand_in();
  const std::vector<std::string> names = {"f1.pov", "f2.pov", "f3-hold.pov", "f4-hold.pov"};
  write_scenes(names);
  test::WriteText(dir_ / "hosts.slf", "2/alpha\n");
  Args args = {"--size", "32x24", "--jobs", "2", "--hosts", "hosts.slf"};
  for (const std::string& name : names) args.push_back("shot/" + name);
  const test::Invocation first = invocation(args, {"PARALLEL_SSH=" + (dir_ / "ssh")});
  const pid_t child = test::start(first);
  const auto bothHeld = [this] {
    std::size_t held = 0;
    for (const std::string& file : test::FilesBelow(dir_ / "hosts")) {
      held += file.ends_with("/.f3-hold.part.png") || file.ends_with("/.f4-hold.part.png") ? 1 : 0;
    }
    return held == 2;
  };
  for (int i = 0; i < 6000 && !bothHeld(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(bothHeld()) << "the held frames never started on the host";
  ASSERT_EQ(::kill(child, SIGINT), 0);
  const test::Output stopped = test::finish(child, first);
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.err.find("reelrender: interrupted: 2 of 4 frames rendered"), std::string::npos) << stopped.err;
  EXPECT_EQ(test::FilesBelow(dir_ / "hosts"), std::vector<std::string>{}) << "no copies left on the host";
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"),
            (std::vector<std::string>{"f1.png", "f1.pov", "f2.png", "f2.pov", "f3-hold.pov", "f4-hold.pov"}));
}

// A try that --timeout stops on another machine never runs its cleanup
// there; its scratch folder is removed after the run.
TEST_F(PeerTest, ATryStoppedByTheTimeoutOnAHostLeavesNoCopyThere) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_RSYNC();
  write_ssh_stand_in();
  write_scenes({"t-hold.pov"});
  test::WriteText(dir_ / "hosts.slf", "1/alpha\n");
  const test::Output output =
      test::run(invocation({"--size", "32x24", "--timeout", "3", "--hosts", "hosts.slf", "shot/t-hold.pov"},
                           {"PARALLEL_SSH=" + (dir_ / "ssh")}));
  EXPECT_EQ(output.status, 1);
  EXPECT_NE(output.err.find("  shot/t-hold.pov: ran out of its 3 s (--timeout) on its last try, see shot/t-hold.log\n"),
            std::string::npos)
      << output.err;
  EXPECT_EQ(starts(), 2u) << "tried twice";
  EXPECT_EQ(test::FilesBelow(dir_ / "hosts"), std::vector<std::string>{}) << "no copies left on the host";
}

TEST_F(PeerTest, AFailingFrameIsTriedOnceMoreThenItsLogIsKeptAndTheOthersRendered) {
  SKIP_WITHOUT_PEERS();
  write_scenes({"good1.pov", "bad.pov", "good2.pov"});
  test::WriteText(dir_ / "shot/bad.pov", test::SceneText(0) + "sphere { 0, 1 } }\n");
  test::WriteText(dir_ / "shot/good1.log", std::string(kLogHeading) + "good1.pov\na log of an earlier failure");
  test::WriteText(dir_ / "shot/good2.log", "my own notes");
  const test::Output output =
      test::run(invocation({"--size", "32x24", "shot/good1.pov", "shot/bad.pov", "shot/good2.pov"}));
  EXPECT_EQ(output.status, 1);
  EXPECT_EQ(starts(), 4u) << "two frames once, the failing one twice";
  EXPECT_EQ(output.err,
            "reelrender: 1 of 3 frames not rendered:\n"
            "  shot/bad.pov: failed twice, see shot/bad.log\n");
  EXPECT_NE(test::ReadText(dir_ / "shot/bad.log").find("Parse Error"), std::string::npos);
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"), (std::vector<std::string>{"bad.log", "bad.pov", "good1.png", "good1.pov",
                                                                       "good2.log", "good2.png", "good2.pov"}))
      << "the earlier log of a frame now rendered is gone; a file of the user's at a log's name stays";
  EXPECT_EQ(test::ReadText(dir_ / "shot/good2.log"), "my own notes");
}

// On this machine a run of many frames for each job slot hands each job
// several frames (here --jobs 1: jobs of four, two, one and one frame): each
// frame is still POV-Ray's own render in a start of its own, a frame that
// fails is tried once more without its job's other frames, and a frame that
// fails twice keeps a log of its own messages alone.
TEST_F(PeerTest, JobsOfSeveralFramesRenderEachFrameTryOnlyTheFailedAgainAndKeepEachLog) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_DECODER();
  const std::string hostile = "b4 it's $(touch owned).pov";
  const std::vector<std::string> names = {"b1.pov", "b2.pov",     "b3-flaky.pov", hostile,
                                          "b5.pov", "b6-bad.pov", "b7.pov",       "b8.pov"};
  write_scenes(names);
  test::WriteText(dir_ / "shot/b6-bad.pov", test::SceneText(0) + "sphere { 0, 1 } }\n");
  // Before the counting povray: notes each start's job and scene, and fails
  // the first start of the flaky scene.
  fs::create_directories(dir_ / "flaky");
  test::WriteScript(dir_ / "flaky/povray", "#!/bin/sh\necho \"$PARALLEL_SEQ $1\" >> " + test::quoted(dir_ / "seqs") +
                                               "\ncase \"$1\" in *flaky*) [ -e " + test::quoted(dir_ / "tried") +
                                               " ] || { touch " + test::quoted(dir_ / "tried") +
                                               "; echo 'a flaky start'; exit 1; };; esac\nexec " +
                                               test::quoted(dir_ / "bin/povray") + " \"$@\"\n");
  Args args = {"--size", "32x24", "--jobs", "1"};
  for (const std::string& name : names) args.push_back("shot/" + name);
  const test::Output output = test::run(test::Invocation{args, dir_.path(), {}, dir_ / "flaky"});
  EXPECT_EQ(output.status, 1);
  EXPECT_EQ(output.err,
            "reelrender: 1 of 8 frames not rendered:\n"
            "  shot/b6-bad.pov: failed twice, see shot/b6-bad.log\n");
  // Job 1 (b1 to b4) and job 2 (b5, b6) were tried again for their failed
  // frame alone.
  std::vector<std::string> seqs;
  std::istringstream lines(test::ReadText(dir_ / "seqs"));
  for (std::string line; std::getline(lines, line);) seqs.push_back(line);
  std::sort(seqs.begin(), seqs.end());
  EXPECT_EQ(seqs,
            (std::vector<std::string>{"1 +I\"b1.pov\"", "1 +I\"b2.pov\"", "1 +I\"b3-flaky.pov\"",
                                      "1 +I\"b3-flaky.pov\"", "1 +I\"" + hostile + "\"", "2 +I\"b5.pov\"",
                                      "2 +I\"b6-bad.pov\"", "2 +I\"b6-bad.pov\"", "3 +I\"b7.pov\"", "4 +I\"b8.pov\""}));
  const std::string log = test::ReadText(dir_ / "shot/b6-bad.log");
  EXPECT_EQ(log.rfind(std::string(kLogHeading) + "b6-bad.pov\n", 0), 0u) << log;
  EXPECT_NE(log.find("File 'b6-bad.pov' line"), std::string::npos) << log;
  EXPECT_EQ(log.find("b5.pov"), std::string::npos) << "the log holds its frame's messages alone: " << log;
  std::vector<std::string> good = names;
  good.erase(good.begin() + 5);
  expect_own_renders(good);
  std::vector<std::string> files = {"b6-bad.log"};
  for (const std::string& name : names) files.push_back(name);
  for (const std::string& name : good) files.push_back(fs::path(name).stem().string() + ".png");
  std::sort(files.begin(), files.end());
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"), files) << "no log for the flaky frame, no temporary image";
  EXPECT_FALSE(test::exists(dir_ / "owned") || test::exists(dir_ / "shot/owned")) << "a name is never a command";
}

// A clock animation in jobs of several frames, with a stand-in povray that
// writes a tiny image as POV-Ray names it, or for frame 3 a partial one and
// the render state and then never ends: that frame's tries are stopped by
// --timeout one by one and the summary says so, the others are rendered.
TEST_F(PeerTest, JobsOfSeveralFramesStopEachFramesTryThatRunsOutOfItsTime) {
  SKIP_WITHOUT_PEERS();
  test::WriteText(dir_ / "shot/spin.pov", ClockSceneText());
  test::WriteText(dir_ / "tiny.png", test::PngFile(32, 24));
  fs::create_directories(dir_ / "tiny");
  test::WriteScript(dir_ / "tiny/povray",
                    "#!/bin/sh\n"
                    "for a; do case $a in +O*) o=${a#+O\\\"}; o=${o%\\\"};; +SF*) k=${a#+SF};; esac; done\n"
                    "out=${o%.*}$k.${o##*.}\n"
                    "echo \"frame $k\"\n"
                    "if [ \"$k\" = 3 ]; then printf half > \"$out\"; printf state > \"${out%.*}.pov-state\"; "
                    "exec sleep 1000; fi\n"
                    "exec cp " +
                        test::quoted(dir_ / "tiny.png") + " \"$out\"\n");
  const test::Output output = test::run(
      test::Invocation{{"--size", "32x24", "--jobs", "1", "--timeout", "5", "--frames", "1-8", "shot/spin.pov"},
                       dir_.path(),
                       {},
                       dir_ / "tiny"});
  EXPECT_EQ(output.status, 1);
  EXPECT_EQ(output.err,
            "reelrender: 1 of 8 frames not rendered:\n"
            "  shot/spin.pov, frame 3: ran out of its 5 s (--timeout) on its last try, see shot/spin3.log\n");
  EXPECT_EQ(test::ReadText(dir_ / "shot/spin3.log"), std::string(kLogHeading) + "spin.pov, frame 3\nframe 3\n");
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"),
            (std::vector<std::string>{"spin.pov", "spin1.png", "spin2.png", "spin3.log", "spin4.png", "spin5.png",
                                      "spin6.png", "spin7.png", "spin8.png"}));

  // Ctrl-C while frame 3 renders, in the first job (frames 1 to 4): frames 1
  // and 2 are rendered, no partial image or render state is left.
  const test::Invocation again{{"--force", "--size", "32x24", "--jobs", "1", "--frames", "1-8", "shot/spin.pov"},
                               dir_.path(),
                               {},
                               dir_ / "tiny"};
  const pid_t child = test::start(again);
  for (int i = 0; i < 6000 && !test::exists(dir_ / "shot/.spin.part3.pov-state"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(test::exists(dir_ / "shot/.spin.part3.pov-state")) << "frame 3 never started";
  ASSERT_EQ(::kill(child, SIGINT), 0);
  const test::Output stopped = test::finish(child, again);
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(stopped.err, "reelrender: interrupted: 2 of 8 frames rendered\n");
  EXPECT_EQ(test::FilesBelow(dir_ / "shot"),
            (std::vector<std::string>{"spin.pov", "spin1.png", "spin2.png", "spin3.log", "spin4.png", "spin5.png",
                                      "spin6.png", "spin7.png", "spin8.png"}));
}

TEST_F(PeerTest, HostsReceiveTheFilesAndSendTheImagesBackAndAreLeftClean) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_DECODER();
  SKIP_WITHOUT_RSYNC();
  write_ssh_stand_in();
  fs::create_directories(dir_ / "shot/inc");
  test::WriteText(dir_ / "shot/inc/ball.inc", kBallInclude);
  struct Case {
    const char* hosts;
    const char* ranHere;  // a start in this folder ran without ssh
  };
  // A frame sent to a machine that is down is tried again on another.
  for (const Case& c : {Case{"2/alpha\n2/beta\n", ""}, Case{"1/:\n2/alpha\n", "shot"}, Case{"2/down\n2/alpha\n", ""}}) {
    SCOPED_TRACE(c.hosts);
    fs::remove_all(dir_ / "hosts");
    fs::remove(dir_ / "starts");
    const std::vector<std::string> names = {"o 1.pov", "o 2.pov", "o 3.pov", "o 4.pov", "o 5.pov"};
    for (const std::string& name : names) fs::remove(dir_ / ("shot/" + fs::path(name).stem().string() + ".png"));
    write_scenes(names, "inc/ball.inc");
    test::WriteText(dir_ / "hosts.slf", c.hosts);
    Args args = {"--size", "32x24", "--hosts", "hosts.slf", "--with", "shot/inc/ball.inc"};
    for (const std::string& name : names) args.push_back("shot/" + name);
    const test::Output output = test::run(invocation(args, {"PARALLEL_SSH=" + (dir_ / "ssh")}));
    ASSERT_EQ(output.status, 0) << output.err;
    EXPECT_EQ(output.err, "");
    expect_own_renders(names);
    // Every start ran in a host's scratch folder, or, for ':', in the scene's folder here.
    const std::string startsText = test::ReadText(dir_ / "starts");
    std::size_t remote = 0;
    for (std::size_t at = 0; (at = startsText.find(dir_ / "hosts/", at)) != std::string::npos; ++at) ++remote;
    EXPECT_EQ(starts(), names.size());
    if (*c.ranHere == '\0') {
      EXPECT_EQ(remote, names.size()) << startsText;
    }
    EXPECT_GT(remote, 0u) << startsText;
    EXPECT_EQ(test::FilesBelow(dir_ / "hosts"), std::vector<std::string>{}) << "the hosts' copies are cleaned up";
  }
}

// On a terminal (a pseudo-terminal made by script(1)): the progress line,
// rewritten in place and cleared at the end, then the count.
TEST_F(PeerTest, ATerminalShowsProgressAndTheCount) {
  SKIP_WITHOUT_PEERS();
  if (!test::OnPath("script")) GTEST_SKIP() << "script (bsdutils), which gives the run a terminal, is not installed";
  write_scenes({"t1.pov", "t2.pov", "t3.pov"});
  const std::string command = "PATH=" + test::quoted(dir_ / "bin") + ":\"$PATH\" " + test::quoted(REELRENDER_PROGRAM) +
                              " --size 32x24 shot/t1.pov shot/t2.pov shot/t3.pov";
  const std::string typescript = dir_ / "typescript";
  ASSERT_EQ(test::shell("cd " + test::quoted(dir_.path()) + " && script -qec " + test::quoted(command) + " " +
                        test::quoted(typescript) + " < /dev/null > /dev/null"),
            0);
  const std::string screen = test::ReadText(typescript);
  EXPECT_NE(screen.find("\rreelrender: 0 of 3 frames"), std::string::npos) << screen;
  // The line is blanked before the count is written over it.
  EXPECT_NE(screen.find("                    \rreelrender: 3 frames rendered\r\n"), std::string::npos) << screen;

  const std::string again = dir_ / "again";
  ASSERT_EQ(test::shell("cd " + test::quoted(dir_.path()) + " && script -qec " + test::quoted(command) + " " +
                        test::quoted(again) + " < /dev/null > /dev/null"),
            0);
  EXPECT_NE(test::ReadText(again).find("reelrender: all 3 frames already rendered\r\n"), std::string::npos)
      << test::ReadText(again);
}

TEST_F(PeerTest, TheMovieIsJoinedWhenEveryFrameIsRendered) {
  SKIP_WITHOUT_PEERS();
  if (!test::OnPath("ffprobe")) GTEST_SKIP() << "ffprobe, which reads the movie, is not installed";
  // reeljoin beside reelrender, as the build puts them.
  ASSERT_EQ(fs::path(REELJOIN_PROGRAM).parent_path(), fs::path(REELRENDER_PROGRAM_FOLDER));
  write_scenes({"m000001.pov", "m000002.pov", "m000003.pov"});
  // A frame left from an earlier, longer series is not joined.
  test::WriteText(dir_ / "shot/m000004.tga", "left over");
  const test::Output output =
      test::run(invocation({"--format", "tga", "--size", "32x24", "--movie", "shot/film", "--fps", "24",
                            "shot/m000001.pov", "shot/m000002.pov", "shot/m000003.pov"}));
  ASSERT_EQ(output.status, 0) << output.err;
  EXPECT_EQ(output.err, "");
  const std::string probe = dir_ / "probe";
  ASSERT_EQ(test::shell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames,r_frame_rate,width,height "
                        "-of default=noprint_wrappers=1 " +
                        test::quoted(dir_ / "shot/film.avi") + " > " + test::quoted(probe)),
            0);
  EXPECT_EQ(test::ReadText(probe), "width=32\nheight=24\nr_frame_rate=24/1\nnb_read_frames=3\n");

  // A frame that failed: no movie.
  test::WriteText(dir_ / "shot/m000002.pov", "sphere {");
  fs::remove(dir_ / "shot/film.avi");
  const test::Output failed = test::run(invocation({"--format", "tga", "--size", "32x24", "--movie", "shot/film",
                                                    "shot/m000001.pov", "shot/m000002.pov", "shot/m000003.pov"}));
  EXPECT_EQ(failed.status, 1);
  EXPECT_FALSE(test::exists(dir_ / "shot/film.avi"));
}

// Names that start with '-' reach POV-Ray, mv and reeljoin as names: the
// scenes render and --movie=--help joins a movie of that name.
TEST_F(PeerTest, ScenesAndMoviesWhoseNamesStartWithADash) {
  SKIP_WITHOUT_PEERS();
  if (!test::OnPath("ffprobe")) GTEST_SKIP() << "ffprobe, which reads the movie, is not installed";
  write_scenes({"-b000001.pov", "-b000002.pov"});
  for (const std::string movie : {"--help", "--version", "-m"}) {
    SCOPED_TRACE(movie);
    test::Invocation run =
        invocation({"--format", "tga", "--size", "32x24", "--movie=" + movie, "-b000001.pov", "-b000002.pov"});
    run.folder = dir_ / "shot";
    const test::Output output = test::run(run);
    ASSERT_EQ(output.status, 0) << output.err;
    EXPECT_EQ(output.out, "") << "no help or version from reeljoin";
    EXPECT_EQ(output.err, "");
    EXPECT_TRUE(IsCompleteImage(dir_ / "shot/-b000001.tga", ImageFormat::Tga, 32, 24));
    EXPECT_TRUE(IsCompleteImage(dir_ / "shot/-b000002.tga", ImageFormat::Tga, 32, 24));
    const std::string probe = dir_ / "probe";
    ASSERT_EQ(test::shell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of "
                          "default=noprint_wrappers=1 " +
                          test::quoted(dir_ / ("shot/" + movie + ".avi")) + " > " + test::quoted(probe)),
              0);
    EXPECT_EQ(test::ReadText(probe), "nb_read_frames=2\n");
  }
  EXPECT_EQ(starts(), 2u) << "each frame rendered once";
}

// A scene and a --with file that are symbolic links reach the other machine
// as the files they lead to, as POV-Ray reads them here.
TEST_F(PeerTest, HostsReceiveLinkedFilesAsTheFilesTheyLeadTo) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_DECODER();
  SKIP_WITHOUT_RSYNC();
  write_ssh_stand_in();
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directories(dir_ / "shot/inc");
  test::WriteText(dir_ / "elsewhere/ball.inc", kBallInclude);
  fs::create_symlink("../../elsewhere/ball.inc", dir_ / "shot/inc/ball.inc");
  const std::vector<std::string> names = {"-l1.pov", "l2.pov"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    test::WriteText(dir_ / ("elsewhere/" + names[i]), test::SceneText(0.5 * static_cast<double>(i), "inc/ball.inc"));
    fs::create_symlink("../elsewhere/" + names[i], dir_ / ("shot/" + names[i]));
  }
  test::WriteText(dir_ / "hosts.slf", "2/alpha\n");
  const test::Output output = test::run(invocation(
      {"--size", "32x24", "--hosts", "hosts.slf", "--with", "shot/inc/ball.inc", "shot/-l1.pov", "shot/l2.pov"},
      {"PARALLEL_SSH=" + (dir_ / "ssh")}));
  ASSERT_EQ(output.status, 0) << output.err;
  EXPECT_EQ(output.err, "");
  expect_own_renders(names);
  EXPECT_EQ(test::ReadText(dir_ / "starts").find(dir_ / "hosts/alpha"), 0u) << "rendered on the host";
  EXPECT_EQ(test::FilesBelow(dir_ / "hosts"), std::vector<std::string>{}) << "the host's copies are cleaned up";
}

// A series keyvane and vistrel write into another folder than their scene
// (shot/frames/, made by the series) renders as the same series written
// beside the scene: its frames name the scene's include file from their
// own folder. POV-Ray run in the frames' folder, and reelrender locally,
// with --with and on hosts, each give the images of the frames beside the
// scene rendered in the scene's folder.
TEST_F(PeerTest, ASeriesWrittenAwayFromItsSceneRendersAsTheSceneDoes) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_DECODER();
  if (!test::OnPath("rsync")) GTEST_SKIP() << "rsync, which GNU parallel sends files with, is not installed";
  write_ssh_stand_in();
  test::WriteText(dir_ / "shot/mycolors.inc", "#declare Ball_Pigment = pigment { color rgb <0.2, 0.9, 0.3> }\n");
  std::string scene = test::SceneText(0, "mycolors.inc");
  scene.insert(scene.find("global_settings"), "#declare BallX = -1.5;\n");
  scene.replace(scene.find("<0, 0.6, 0>"), 11, "<BallX, 0.6, 0>");
  test::WriteText(dir_ / "shot/scene.pov", scene);
  // Runs PROGRAM ARGS in the test's folder; its exit status.
  const auto runInFolder = [this](const std::string& program, const Args& args) {
    std::string command = "cd " + test::quoted(dir_.path()) + " && " + test::quoted(program);
    for (const std::string& arg : args) command += " " + test::quoted(arg);
    return test::shell(command + " > /dev/null 2>&1");
  };
  for (const std::string& folder : {std::string("shot/"), std::string("shot/frames/")}) {
    ASSERT_EQ(runInFolder(KEYVANE_PROGRAM, {"--key", "BallX", "3", "1.5", "--frames", "3", "--series",
                                            folder + "ball.pov", "shot/scene.pov"}),
              0);
    ASSERT_EQ(runInFolder(VISTREL_PROGRAM, {"--stop-location", "<1, 2, -4>", "--stop-look-at", "<0, 0.5, 0>",
                                            "--frames", "2", "--series", folder + "orbit", "shot/scene.pov"}),
              0);
  }
  const std::vector<std::string> frames = {"ball000001", "ball000002", "ball000003", "orbit000000", "orbit000001"};
  std::vector<std::string> beside;
  for (const std::string& frame : frames) {
    beside.push_back(own_render(dir_ / ("shot/" + frame + ".pov"), "+FN"));
    EXPECT_EQ(own_render(dir_ / ("shot/frames/" + frame + ".pov"), "+FN"), beside.back()) << frame;
  }
  test::WriteText(dir_ / "hosts.slf", "2/alpha\n");
  for (const Args& how :
       {Args{}, Args{"--with", "shot/mycolors.inc"}, Args{"--hosts", "hosts.slf", "--with", "shot/mycolors.inc"}}) {
    Args args = {"--force", "--size", "32x24"};
    args.insert(args.end(), how.begin(), how.end());
    for (const std::string& frame : frames) args.push_back("shot/frames/" + frame + ".pov");
    const test::Output output = test::run(invocation(args, {"PARALLEL_SSH=" + (dir_ / "ssh")}));
    ASSERT_EQ(output.status, 0) << output.err;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(test::DecodedPixels(dir_ / ("shot/frames/" + frames[i] + ".png")), beside[i])
          << frames[i] << (how.empty() ? "" : " with " + how.front());
    }
  }
}

// Real OpenSSH servers on loopback ports, with rsync and GNU parallel as a
// user has them: a clock animation and its --with file go to two servers and
// come back as POV-Ray's own renders, leaving the servers' scratch folders
// empty; then a server stopped while it renders has its frames rendered on
// the other.
TEST_F(PeerTest, RealSshServersRenderFramesAndAStoppedServersFramesAreRenderedElsewhere) {
  SKIP_WITHOUT_PEERS();
  SKIP_WITHOUT_DECODER();
  SKIP_WITHOUT_RSYNC();
  const std::string missing = test::SshServer::missing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  test::SshServer alpha(dir_ / "alpha", dir_ / "bin");
  ASSERT_EQ(alpha.problem(), "");
  test::SshServer beta(dir_ / "beta", dir_ / "bin");
  ASSERT_EQ(beta.problem(), "");

  fs::create_directories(dir_ / "shot/inc");
  test::WriteText(dir_ / "shot/inc/ball.inc", kBallInclude);
  test::WriteText(dir_ / "shot/spin.pov", "#include \"inc/ball.inc\"\n" + ClockSceneText());
  test::WriteText(dir_ / "hosts.slf", alpha.login(2) + "\n" + beta.login(2) + "\n");
  const test::Output output = test::run(invocation(
      {"--size", "32x24", "--hosts", "hosts.slf", "--with", "shot/inc/ball.inc", "--frames", "1-6", "shot/spin.pov"}));
  ASSERT_EQ(output.status, 0) << output.err;
  EXPECT_EQ(output.err, "");
  const std::map<std::string, std::string> own = own_loop("spin.pov", "+KFI1 +KFF6");
  ASSERT_EQ(own.size(), 6u);
  for (const auto& [name, pixels] : own) {
    ASSERT_TRUE(test::exists(dir_ / ("shot/" + name))) << name << " came back";
    EXPECT_EQ(test::DecodedPixels(dir_ / ("shot/" + name)), pixels) << name;
  }
  const std::string startsText = test::ReadText(dir_ / "starts");
  EXPECT_EQ(starts(), 6u) << startsText;
  std::size_t remote = 0;
  for (const std::string& home : {alpha.home(), beta.home()}) {
    for (std::size_t at = 0; (at = startsText.find(home + "/", at)) != std::string::npos; ++at) ++remote;
    EXPECT_EQ(test::FilesBelow(home), std::vector<std::string>{}) << home << " is left clean";
  }
  EXPECT_EQ(remote, 6u) << "every frame rendered on a server: " << startsText;

  // Every frame holds until beta, rendering one of them, is stopped.
  const std::vector<std::string> names = {"h1-hold.pov", "h2-hold.pov", "h3-hold.pov", "h4-hold.pov"};
  write_scenes(names);
  test::WriteText(dir_ / "hosts.slf", alpha.login(1) + "\n" + beta.login(1) + "\n");
  fs::remove(dir_ / "starts");
  // One frame at a time on each: the first two go one to each server.
  Args args = {"--size", "32x24", "--jobs", "1", "--hosts", "hosts.slf"};
  for (const std::string& name : names) args.push_back("shot/" + name);
  const test::Invocation heldRun = invocation(args);
  const pid_t child = test::start(heldRun);
  const auto holds = [](const std::string& home) {
    for (const std::string& file : test::FilesBelow(home)) {
      if (file.find("-hold.part.png") != std::string::npos) return true;
    }
    return false;
  };
  for (int i = 0; i < 12000 && !(holds(alpha.home()) && holds(beta.home())); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool bothHold = holds(alpha.home()) && holds(beta.home());
  beta.stop();
  test::WriteText(dir_ / "go", "");
  const test::Output resumed = test::finish(child, heldRun);
  ASSERT_TRUE(bothHold) << "a frame never started on each server";
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  expect_own_renders(names);
  EXPECT_GT(starts(), names.size()) << "the frame stopped on beta started again on alpha: " << resumed.err;
  EXPECT_EQ(test::FilesBelow(alpha.home()), std::vector<std::string>{}) << "alpha is left clean";
}

// A movie name of another kind reaches reeljoin as it is: film.mp4 is H.264.
TEST_F(PeerTest, AnMp4MovieIsJoinedAsNamed) {
  SKIP_WITHOUT_PEERS();
  if (!test::OnPath("ffprobe")) GTEST_SKIP() << "ffprobe, which reads the movie, is not installed";
  write_scenes({"m000001.pov", "m000002.pov"});
  const test::Output output = test::run(invocation({"--format", "png", "--size", "32x24", "--movie", "shot/film.mp4",
                                                    "--fps", "24", "shot/m000001.pov", "shot/m000002.pov"}));
  ASSERT_EQ(output.status, 0) << output.err;
  const std::string probe = dir_ / "probe";
  ASSERT_EQ(test::shell("ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames,r_frame_rate "
                        "-of default=noprint_wrappers=1 " +
                        test::quoted(dir_ / "shot/film.mp4") + " > " + test::quoted(probe)),
            0);
  EXPECT_EQ(test::ReadText(probe), "codec_name=h264\nr_frame_rate=24/1\nnb_read_frames=2\n");
  EXPECT_FALSE(test::exists(dir_ / "shot/film.mp4.avi"));
}

}  // namespace
}  // namespace reelrender
