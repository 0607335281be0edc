// The report page of real runs: POV-Ray renders small frames of known
// colours through GNU parallel, here and on a host (a stand-in ssh), while
// the test reads the page; then headless Chromium loads the last page and
// its screenshot must show the thumbnails.
//
// A stand-in povray on PATH holds every frame of a scene whose name has
// "hold" in it until the file "go" exists, then is POV-Ray
// (test::WriteHoldingPovray).

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "reelrender/frame_log.h"
#include "suite/png_image.h"
#include "test_support.h"

#ifndef REELRENDER_SCREENSHOTS
#error "REELRENDER_SCREENSHOTS must name the folder the browser's screenshots are kept in"
#endif

namespace reelrender {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// A scene that is one colour all over: its background.
std::string ColourScene(const std::string& rgb, const std::string& extra = {}) {
  return "#version 3.7;\nbackground { color rgb <" + rgb + "> }\ncamera { location <0, 0, -5> look_at 0 }\n" + extra;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class ReportPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "shot");
    test::WriteHoldingPovray(dir_ / "bin/povray", dir_.path(), test::FindOnPath("povray"));
  }

  test::Invocation invocation(Args args, std::vector<std::string> environment = {}) const {
    return test::Invocation{std::move(args), dir_.path(), std::move(environment), dir_ / "bin"};
  }

  // The page once `ready` holds for it (read as the run rewrites it), or
  // whatever it last was after two minutes.
  std::string page_when(const std::string& page, const std::function<bool(const std::string&)>& ready) {
    std::string text;
    for (int i = 0; i < 1200; ++i) {
      text = test::exists(page) ? test::ReadText(page) : "";
      if (ready(text)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return text;
  }

  test::TempDir dir_;
};

// A series here: while the held frame renders, the page shows it so, the
// others rendered with their thumbnails, and refreshes itself; the last page
// says how the run ended, finished or interrupted, and refreshes no more.
TEST_F(ReportPeerTest, TheReportShowsEachFramesStateWhileTheRunGoesAndHowItEnded) {
  SKIP_WITHOUT_PEERS();
  const struct {
    bool interrupt;
    int status;
    const char* ending;
    const char* held;  // the held frame at the end
    std::size_t thumbnails;
  } cases[] = {
      {false, 0, "<p class=\"ending\">The run ended: every frame rendered.</p>", "rendered on this machine", 3},
      {true, 1, "<p class=\"ending\">The run was interrupted: 2 of 3 frames rendered.</p>",
       "not rendered (stopped on this machine)", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interrupt ? "interrupted" : "finished");
    fs::remove(dir_ / "go");
    test::WriteText(dir_ / "shot/a-red.pov", ColourScene("1, 0, 0"));
    test::WriteText(dir_ / "shot/b-blue.pov", ColourScene("0, 0, 1"));
    test::WriteText(dir_ / "shot/c-hold.pov", ColourScene("1, 0, 0"));
    const test::Invocation run = invocation({"--size", "64x48", "--jobs", "3", "--force", "--report", "report.html",
                                             "shot/a-red.pov", "shot/b-blue.pov", "shot/c-hold.pov"});
    const pid_t child = test::start(run);
    const std::string during = page_when(dir_ / "report.html", [](const std::string& page) {
      return Count(page, "data:image/png;base64,") == 2 && page.find("rendering on this machine") != std::string::npos;
    });
    EXPECT_EQ(during.rfind("<!DOCTYPE html>\n<!-- reelrender's report page", 0), 0U);
    EXPECT_NE(during.find("<meta http-equiv=\"refresh\" content=\"2\">"), std::string::npos) << during;
    EXPECT_NE(during.find("<p class=\"summary\">2 of 3 frames rendered, 1 rendering</p>"), std::string::npos);
    EXPECT_NE(during.find("<span class=\"name\">shot/c-hold.pov</span><br>rendering on this machine</figcaption>"),
              std::string::npos);
    EXPECT_NE(during.find("<span class=\"name\">shot/a-red.pov</span><br>rendered on this machine</figcaption>"),
              std::string::npos);
    EXPECT_NE(during.find(" s left ("), std::string::npos);

    if (c.interrupt) {
      ASSERT_EQ(::kill(child, SIGINT), 0);
    } else {
      test::WriteText(dir_ / "go", "");
    }
    const test::Output output = test::finish(child, run);
    EXPECT_EQ(output.status, c.status) << output.err;
    const std::string last = test::ReadText(dir_ / "report.html");
    EXPECT_EQ(last.find("refresh"), std::string::npos);
    EXPECT_NE(last.find(c.ending), std::string::npos) << last;
    EXPECT_NE(last.find("<span class=\"name\">shot/c-hold.pov</span><br>" + std::string(c.held) + "</figcaption>"),
              std::string::npos)
        << last;
    EXPECT_EQ(Count(last, "data:image/png;base64,"), c.thumbnails);
    for (const std::string& file : test::FilesBelow(dir_.path())) {
      EXPECT_EQ(file.find("report.html."), std::string::npos) << "no temporary page left: " << file;
    }
  }
}

// A clock animation on a host: the page names the host's login, and the
// frame that fails links to its kept log; a second run replaces the page.
TEST_F(ReportPeerTest, AClockAnimationOnAHostShowsTheLoginAndTheFailedFramesLog) {
  SKIP_WITHOUT_PEERS();
  if (!test::OnPath("rsync")) GTEST_SKIP() << "rsync, which GNU parallel sends files with, is not installed";
  test::WriteSshStandIn(dir_ / "ssh", dir_ / "hosts");
  test::WriteText(dir_ / "hosts.slf", "3/me@render1\n");
  test::WriteText(dir_ / "shot/spin-hold.pov",
                  ColourScene("1, 0, 0", "#if (frame_number = 2) #error \"frame two fails\" #end\n"));
  const test::Invocation run = invocation({"--size", "64x48", "--frames", "1-3", "--hosts", "hosts.slf", "--report",
                                           "shot/page.html", "shot/spin-hold.pov"},
                                          {"PARALLEL_SSH=" + (dir_ / "ssh")});
  const pid_t child = test::start(run);
  const std::string during = page_when(dir_ / "shot/page.html", [](const std::string& page) {
    return Count(page, "rendering on me@render1</figcaption>") == 3;
  });
  EXPECT_EQ(Count(during, "rendering on me@render1</figcaption>"), 3U) << during;
  EXPECT_NE(during.find("<span class=\"name\">shot/spin-hold.pov, frame 2</span>"), std::string::npos);
  test::WriteText(dir_ / "go", "");
  const test::Output output = test::finish(child, run);
  EXPECT_EQ(output.status, 1) << output.err;
  EXPECT_NE(output.err.find("shot/spin-hold.pov, frame 2: failed twice, see shot/spin-hold2.log"), std::string::npos)
      << output.err;
  const std::string last = test::ReadText(dir_ / "shot/page.html");
  EXPECT_NE(last.find("<p class=\"ending\">The run ended: 1 of 3 frames not rendered.</p>"), std::string::npos) << last;
  EXPECT_NE(last.find("<span class=\"name\">shot/spin-hold.pov, frame 2</span><br>failed on me@render1: failed "
                      "twice; its log: <a href=\"spin-hold2.log\">shot/spin-hold2.log</a></figcaption>"),
            std::string::npos)
      << last;
  const std::string log = test::ReadText(dir_ / "shot/spin-hold2.log");
  EXPECT_EQ(log.rfind(std::string(kLogHeading) + "spin-hold.pov, frame 2\n", 0), 0U);
  EXPECT_NE(log.find("frame two fails"), std::string::npos);
  EXPECT_EQ(log.find("reelrender-report"), std::string::npos) << "the markers are no part of the log";
  EXPECT_EQ(Count(last, "rendered on me@render1</figcaption>"), 2U);
  EXPECT_EQ(Count(last, "data:image/png;base64,"), 2U);

  // The page is reelrender's: the next run replaces it, keeping the frames
  // rendered.
  const test::Output again = test::run(run);
  EXPECT_EQ(again.status, 1);
  const std::string replaced = test::ReadText(dir_ / "shot/page.html");
  EXPECT_EQ(Count(replaced, "rendered by an earlier run</figcaption>"), 2U) << replaced;
  EXPECT_EQ(Count(replaced, "data:image/png;base64,"), 2U);
}

// Jobs of several frames (8 frames on one slot: jobs of frames 1 to 4, 5 and
// 6, 7, 8), with a stand-in povray that writes a tiny image as POV-Ray
// names it, fails frame 5 and holds frame 8 until "go": while frame 8
// renders, the page shows frame 5 failed with its log linked and the others
// rendered; the last page shows every other frame rendered.
TEST_F(ReportPeerTest, JobsOfSeveralFramesShowEachFramesStateAndTheFailedFramesLog) {
  SKIP_WITHOUT_PEERS();
  test::WriteText(dir_ / "shot/spin.pov", ColourScene("1, 0, 0"));
  test::WriteText(dir_ / "tiny.png", test::PngFile(32, 24));
  fs::create_directories(dir_ / "tiny");
  test::WriteScript(dir_ / "tiny/povray",
                    "#!/bin/sh\n"
                    "for a; do case $a in +O*) o=${a#+O\\\"}; o=${o%\\\"};; +SF*) k=${a#+SF};; esac; done\n"
                    "if [ \"$k\" = 5 ]; then echo \"frame five fails\"; exit 1; fi\n"
                    "if [ \"$k\" = 8 ]; then while [ ! -e " +
                        test::quoted(dir_ / "go") +
                        " ]; do sleep 0.1; done; fi\n"
                        "exec cp " +
                        test::quoted(dir_ / "tiny.png") + " \"${o%.*}$k.${o##*.}\"\n");
  const test::Invocation run{
      {"--size", "32x24", "--jobs", "1", "--frames", "1-8", "--report", "page.html", "shot/spin.pov"},
      dir_.path(),
      {},
      dir_ / "tiny"};
  const pid_t child = test::start(run);
  const std::string frame5 = "<span class=\"name\">shot/spin.pov, frame 5</span><br>failed on this machine: ";
  const std::string log5 = "; its log: <a href=\"shot/spin5.log\">shot/spin5.log</a></figcaption>";
  const std::string during = page_when(dir_ / "page.html", [&](const std::string& page) {
    return page.find(frame5 + "its last try failed" + log5) != std::string::npos &&
           page.find("frame 8</span><br>rendering on this machine</figcaption>") != std::string::npos;
  });
  EXPECT_NE(during.find(frame5 + "its last try failed" + log5), std::string::npos) << during;
  EXPECT_NE(during.find("<p class=\"summary\">6 of 8 frames rendered, 1 rendering, 1 failed</p>"), std::string::npos)
      << during;
  test::WriteText(dir_ / "go", "");
  const test::Output output = test::finish(child, run);
  EXPECT_EQ(output.status, 1) << output.err;
  EXPECT_EQ(output.err,
            "reelrender: 1 of 8 frames not rendered:\n"
            "  shot/spin.pov, frame 5: failed twice, see shot/spin5.log\n");
  const std::string last = test::ReadText(dir_ / "page.html");
  EXPECT_NE(last.find("<p class=\"ending\">The run ended: 1 of 8 frames not rendered.</p>"), std::string::npos) << last;
  EXPECT_EQ(Count(last, "rendered on this machine</figcaption>"), 7U) << last;
  EXPECT_EQ(Count(last, "data:image/png;base64,"), 7U);
  EXPECT_NE(last.find(frame5 + "failed twice" + log5), std::string::npos) << last;
  EXPECT_EQ(test::ReadText(dir_ / "shot/spin5.log"),
            std::string(kLogHeading) + "spin.pov, frame 5\nframe five fails\n");
}

// The pixels of a screenshot, top row first, red, green, blue.
struct Screenshot {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
};

std::optional<Screenshot> ReadScreenshot(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return std::nullopt;
  suite::PngImage image(file.get());
  const std::optional<suite::PngSize> size = image.ReadHeader();
  if (!size) return std::nullopt;
  std::vector<std::uint8_t> frame(std::size_t{size->width} * size->height * 3);
  if (!image.ReadPixels(frame, std::size_t{size->width} * 3)) return std::nullopt;
  Screenshot shot{size->width, size->height, {}};
  for (std::uint32_t y = size->height; y-- > 0;) {
    for (std::uint32_t x = 0; x < size->width; ++x) {
      const std::uint8_t* pixel = &frame[(std::size_t{y} * size->width + x) * 3];
      shot.rgb.insert(shot.rgb.end(), {pixel[2], pixel[1], pixel[0]});
    }
  }
  return shot;
}

// Where a colour is on the screenshot: the box around every pixel within 2
// levels of it, and how many of them there are.
struct Found {
  std::uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;
  std::size_t pixels = 0;
};

Found Find(const Screenshot& shot, int red, int green, int blue) {
  Found found;
  for (std::uint32_t y = 0; y < shot.height; ++y) {
    for (std::uint32_t x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = &shot.rgb[(std::size_t{y} * shot.width + x) * 3];
      if (std::abs(p[0] - red) > 2 || std::abs(p[1] - green) > 2 || std::abs(p[2] - blue) > 2) continue;
      found.left = std::min(found.left, x);
      found.top = std::min(found.top, y);
      found.right = std::max(found.right, x + 1);
      found.bottom = std::max(found.bottom, y + 1);
      ++found.pixels;
    }
  }
  return found;
}

// Headless Chromium loads the last page of a run of a red and a blue frame:
// its screenshot shows each thumbnail whole, 64 x 48 pixels of its colour,
// the red (the first frame) left of the blue, whatever the frames' format.
TEST_F(ReportPeerTest, ABrowserShowsTheThumbnailsOfTheFinishedFrames) {
  SKIP_WITHOUT_PEERS();
  if (!test::OnPath("chromium"))
    GTEST_SKIP() << "Chromium (chromium), the browser that loads the page, is not installed";
  fs::create_directories(REELRENDER_SCREENSHOTS);
  for (const std::string format : {"png", "tga"}) {
    SCOPED_TRACE(format);
    test::WriteText(dir_ / "shot/red.pov", ColourScene("1, 0, 0"));
    test::WriteText(dir_ / "shot/blue.pov", ColourScene("0, 0, 1"));
    const test::Output output = test::run(
        invocation({"--size", "64x48", "--format", format, "--report", "page.html", "shot/red.pov", "shot/blue.pov"}));
    ASSERT_EQ(output.status, 0) << output.err;
    const std::string shot = std::string(REELRENDER_SCREENSHOTS) + "/report-page-" + format + ".png";
    fs::remove(shot);
    // As root Chromium runs only without its sandbox; a profile of its own
    // in the test's folder.
    const int status = test::shell(
        "cd " + test::quoted(dir_.path()) + " && HOME=" + test::quoted(dir_.path()) +
        " timeout 120 chromium --headless --disable-gpu " + (::geteuid() == 0 ? "--no-sandbox " : "") +
        "--hide-scrollbars --force-device-scale-factor=1 --window-size=640,480 --user-data-dir=" +
        test::quoted(dir_ / "profile") + " --screenshot=" + test::quoted(shot) + " " +
        test::quoted("file://" + (dir_ / "page.html")) + " > " + test::quoted(dir_ / "chromium.log") + " 2>&1");
    ASSERT_EQ(status, 0) << test::ReadText(dir_ / "chromium.log");
    const std::optional<Screenshot> screenshot = ReadScreenshot(shot);
    ASSERT_TRUE(screenshot) << "no screenshot " << shot;
    EXPECT_EQ(screenshot->width, 640U);
    EXPECT_EQ(screenshot->height, 480U);
    const Found red = Find(*screenshot, 255, 0, 0);
    const Found blue = Find(*screenshot, 0, 0, 255);
    for (const Found& found : {red, blue}) {
      EXPECT_EQ(found.right - found.left, 64U);
      EXPECT_EQ(found.bottom - found.top, 48U);
      EXPECT_EQ(found.pixels, 64U * 48U) << "the thumbnail whole, and nothing else of its colour";
    }
    EXPECT_EQ(red.top, blue.top) << "side by side";
    EXPECT_LT(red.right, blue.left) << "the first frame first";
    fs::remove_all(dir_ / "profile");
  }
}

}  // namespace
}  // namespace reelrender
