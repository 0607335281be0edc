// The report page: its HTML for literal states, the file it may be written
// to, the markers the run learns states from, and the thumbnails.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "reelrender/report.h"
#include "reelrender/report_page.h"
#include "reelrender/run_monitor.h"
#include "reelrender/thumbnail.h"
#include "suite/png_image.h"
#include "test_support.h"

namespace reelrender {
namespace {

// Fields other than the name and state keep the defaults of FrameRow, so a test sets only what its
// case is about.
FrameRow Row(std::string name, FrameState state) {
  FrameRow row;
  row.name = std::move(name);
  row.state = state;
  return row;
}

// Each row alone on a page, running or ended, shows these words.
TEST(ReportHtml, ShowsEachStateInWordsWithNamesEscaped) {
  // The name holds all five characters that HTML gives a meaning: <, >, &, and both quotes. They
  // must come out as &lt; &gt; &amp; &quot; and &#39;.
  FrameRow rendering = Row("out/<b>&\"'.pov", FrameState::Rendering);
  // A row carries the machine in the words to be shown, as MachineShown gives them, not parallel's
  // own ":".
  rendering.machine = "this machine";
  FrameRow remote = Row("b.pov", FrameState::Rendering);
  remote.machine = "me@render<2>";
  remote.triedAgain = true;
  FrameRow again = Row("c.pov", FrameState::Waiting);
  again.triedAgain = true;
  // A kept frame is in the Rendered state as well; the flag changes only the words under it, to
  // "rendered by an earlier run".
  FrameRow kept = Row("d.pov", FrameState::Rendered);
  kept.kept = true;
  FrameRow rendered = Row("spin.pov, frame 7", FrameState::Rendered);
  rendered.machine = "render1";
  // Four bytes make one full group and one padded one: "abc" gives YWJj and "d" gives ZA==, the
  // text expected in the data address below.
  rendered.thumbnailBase64 = Base64("abcd");
  rendered.thumbnailWidth = 64;
  rendered.thumbnailHeight = 48;
  FrameRow failed = Row("e.pov", FrameState::Failed);
  failed.machine = "render1";
  failed.why = "failed twice";
  // The two forms of the log's name are escaped differently. The shown text is escaped as HTML, so
  // & becomes &amp;, while the address is percent-encoded, so the space becomes %20 and & becomes
  // %26, with its slashes and dots left alone.
  failed.logShown = "my out/e&f.log";
  failed.logAddress = "../my out/e&f.log";
  FrameRow unlogged = Row("g.pov", FrameState::Failed);
  // With no logAddress there is nothing to link to, so logShown follows the reason as plain
  // escaped text. With no machine the "on ..." part is left out too.
  unlogged.why = "failed twice, see";
  unlogged.logShown = "(its log could not be written: <full>)";
  // A frame that was stopped goes back to Waiting but keeps its machine and reason, which is how
  // the ended page can tell it from one that never started.
  FrameRow stopped = Row("h.pov", FrameState::Waiting);
  stopped.why = "stopped";
  stopped.machine = "render1";
  // Each expected text is a fragment of the page, cut so that it covers the part its case is
  // about.
  const struct {
    FrameRow row;
    bool ended;
    std::string shown;
  } cases[] = {
      {Row("a.pov", FrameState::Waiting), false,
       "<figure class=\"frame waiting\"><div class=\"thumb\"></div><figcaption><span class=\"name\">a.pov</span><br>"
       "waiting</figcaption></figure>"},
      {Row("a.pov", FrameState::Waiting), true, "<br>not rendered</figcaption>"},
      {stopped, true, "<br>not rendered (stopped on render1)</figcaption>"},
      {rendering, false,
       "<span class=\"name\">out/&lt;b&gt;&amp;&quot;&#39;.pov</span><br>rendering on this machine</figcaption>"},
      {remote, false, "<br>rendering on me@render&lt;2&gt;, tried again</figcaption>"},
      {again, false, "<br>a try failed, waiting to be tried again</figcaption>"},
      {kept, false, "<figure class=\"frame rendered\"><div class=\"thumb\"></div>"},
      {kept, true, "<br>rendered by an earlier run</figcaption>"},
      {rendered, false,
       "<div class=\"thumb\"><img src=\"data:image/png;base64,YWJjZA==\" width=\"64\" height=\"48\" alt=\"\"></div>"
       "<figcaption><span class=\"name\">spin.pov, frame 7</span><br>rendered on render1</figcaption>"},
      {failed, true,
       "<figure class=\"frame failed\"><div class=\"thumb\"></div><figcaption><span class=\"name\">e.pov</span><br>"
       "failed on render1: failed twice; its log: <a href=\"../my%20out/e%26f.log\">my out/e&amp;f.log</a>"
       "</figcaption>"},
      {unlogged, true, "<br>failed: failed twice, see (its log could not be written: &lt;full&gt;)</figcaption>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ReportPage page;
    page.frames = {c.row};
    // An empty ending is what marks a run as still going; there is no separate flag for it.
    page.ending = c.ended ? "The run ended." : "";
    const std::string html = ReportHtml(page);
    EXPECT_NE(html.find(c.shown), std::string::npos) << html;
    // The first name contains a raw <b>, so finding one anywhere in the page, not just in the
    // caption, means a name got through unescaped.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
  }
}

// While the run goes the page asks to be loaded again; the last one says
// how the run ended and asks for nothing.
TEST(ReportHtml, RefreshesWhileTheRunGoesAndNoLongerAtTheEnd) {
  ReportPage page;
  // One frame each rendered, rendering and failed, and two waiting: the counts in the summary are
  // taken from these rows.
  page.frames = {Row("a.pov", FrameState::Rendered), Row("b.pov", FrameState::Rendering),
                 Row("c.pov", FrameState::Failed), Row("d.pov", FrameState::Waiting),
                 Row("e.pov", FrameState::Waiting)};
  // These figures are printed as given and not worked out from the rows: three unfinished frames
  // at 0.25 a second would take 12 s, yet the page must say 10.
  page.seconds = 12;
  page.framesPerSecond = 0.25;
  page.secondsLeft = 10;
  const std::string running = ReportHtml(page);
  // rfind with position 0 is a test for a prefix. The heading has to come first in the page, since
  // CheckReportFile knows a page of reelrender's by how it begins.
  EXPECT_EQ(running.rfind(kReportHeading, 0), 0U);
  EXPECT_NE(running.find("<meta http-equiv=\"refresh\" content=\"2\">"), std::string::npos);
  EXPECT_NE(running.find("<title>reelrender: 1 of 5 frames rendered</title>"), std::string::npos);
  EXPECT_NE(running.find("<p class=\"summary\">1 of 5 frames rendered, 1 rendering, 1 failed, 2 waiting</p>"),
            std::string::npos)
      << running;
  EXPECT_NE(running.find("<p class=\"rate\">0.25 frames a second, about 10 s left (12 s so far)</p>"),
            std::string::npos);
  EXPECT_EQ(running.find("class=\"ending\""), std::string::npos);

  // Only the ending changes here. Its text is escaped but not compared with the rows, so it may
  // say 4 of 5 while the summary still counts 1. The two waiting frames become "not rendered", and
  // the time left disappears although secondsLeft is still set.
  page.ending = "The run ended: 4 of 5 frames <not> rendered.";
  const std::string ended = ReportHtml(page);
  EXPECT_EQ(ended.find("refresh"), std::string::npos);
  EXPECT_NE(ended.find("<p class=\"ending\">The run ended: 4 of 5 frames &lt;not&gt; rendered.</p>"),
            std::string::npos);
  EXPECT_NE(ended.find("1 of 5 frames rendered, 1 rendering, 1 failed, 2 not rendered</p>"), std::string::npos);
  EXPECT_NE(ended.find("<p class=\"rate\">0.25 frames a second (12 s so far)</p>"), std::string::npos);

  // The wording follows the missing rate and not the rows: one row is Rendered, and the page still
  // says that no frame finished.
  page.framesPerSecond.reset();
  EXPECT_NE(ReportHtml(page).find("<p class=\"rate\">no frame finished yet (12 s so far)</p>"), std::string::npos);
}

// Three bytes become four characters. One byte left over gives two characters and "==", two give
// three characters and "=".
TEST(ReportHtml, Base64PadsTheLastGroup) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("a"), "YQ==");
  EXPECT_EQ(Base64("ab"), "YWI=");
  EXPECT_EQ(Base64("abc"), "YWJj");
  // The length is passed because the text ends in a zero byte, which would otherwise cut it short.
  // The bytes ff fe 00 split into the six-bit values 63, 63, 56 and 0, which are "/", "/", "4" and
  // "A"; a char taken as signed would spoil this.
  EXPECT_EQ(Base64(std::string("\xff\xfe\x00", 3)), "//4A");
}

TEST(ReportHtml, NamesThisMachineAndTheLoginsOfOthers) {
  // GNU parallel writes ":" for the local machine. Any other login, even a whole ssh command with
  // spaces, is shown as it stands.
  EXPECT_EQ(MachineShown(":"), "this machine");
  EXPECT_EQ(MachineShown("me@render2"), "me@render2");
  EXPECT_EQ(MachineShown("ssh -p 2222 render3"), "ssh -p 2222 render3");
}

// A page of reelrender's is replaced; nothing else ever is.
TEST(CheckReportFile, TakesNothingOrAPageOfReelrendersOnly) {
  test::TempDir dir;
  test::WriteText(dir / "page.html", std::string(kReportHeading) + "<html></html>\n");
  test::WriteText(dir / "mine.html", "<!DOCTYPE html>\n<p>my own page</p>\n");
  // A beginning of the heading is not enough. The case relies on kReportHeading being longer than
  // 20 characters.
  test::WriteText(dir / "short.html", std::string(kReportHeading).substr(0, 20));
  // The link leads to a page that would be accepted under its own name, so it is refused for being
  // a link and not for its contents.
  std::filesystem::create_symlink("page.html", dir / "link.html");
  std::filesystem::create_directory(dir / "folder.html");
  const struct {
    const char* name;
    bool taken;
  } cases[] = {{"new.html", true},    {"page.html", true},  {"mine.html", false},
               {"short.html", false}, {"link.html", false}, {"folder.html", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty answer means that the name may be used; otherwise the answer is the whole message,
    // the same for a foreign file, a link and a folder.
    const std::string problem = CheckReportFile(dir / c.name);
    EXPECT_EQ(problem.empty(), c.taken) << problem;
    if (!c.taken) {
      EXPECT_EQ(problem, "--report " + (dir / c.name) +
                             ": that name is taken by a file that is not a report page of reelrender's, which is "
                             "never replaced; name another");
    }
  }
}

// The program refuses a file of the user's before anything renders, and
// leaves it as it was.
TEST(CheckReportFile, AFileOfTheUsersIsAUsageErrorAndStaysAsItWas) {
  test::TempDir dir;
  test::WriteText(dir / "a.pov", test::SceneText(0));
  test::WriteText(dir / "notes.html", "my notes\n");
  // The program runs inside the folder, so the message names the file just as it was typed. Status
  // 2 is for wrong usage, where a run with failed frames gives 1.
  const test::Output output = test::run({{"--report", "notes.html", "a.pov"}, dir.path(), {}, {}});
  EXPECT_EQ(output.status, 2);
  EXPECT_EQ(output.err,
            "reelrender: --report notes.html: that name is taken by a file that is not a report page of "
            "reelrender's, which is never replaced; name another\n");
  EXPECT_EQ(test::ReadText(dir / "notes.html"), "my notes\n");
  EXPECT_FALSE(test::exists(dir / "a.png"));
}

// The page on disk: replaced whole while it is reelrender's, never once a
// file of the user's has taken its name, and a folder that is not there is
// said.
TEST(Report, IsWrittenOnlyOverItsOwnPage) {
  test::TempDir dir;
  const RenderRequest request;
  FramePlan plan;
  plan.frames.resize(2);
  plan.frames[0].shownFrame = "a.pov";
  plan.frames[1].shownFrame = "b.pov";
  Report report(dir / "page.html", request, plan);
  // Begin writes the first page at once, before any frame starts, so both frames are listed as
  // waiting.
  ASSERT_TRUE(report.Begin()) << report.problem();
  EXPECT_NE(test::ReadText(dir / "page.html").find("0 of 2 frames rendered, 2 waiting"), std::string::npos);
  report.Rendering(plan.frames[0], "me@render1");
  // The second argument says that the run was interrupted. The frame still rendering then turns
  // into a stopped one that keeps its machine.
  report.Finish(1, true);
  const std::string last = test::ReadText(dir / "page.html");
  EXPECT_NE(last.find("The run was interrupted: 0 of 2 frames rendered."), std::string::npos) << last;
  EXPECT_NE(last.find("not rendered (stopped on me@render1)"), std::string::npos);
  EXPECT_EQ(report.problem(), "");
  EXPECT_EQ(test::FilesBelow(dir.path()), std::vector<std::string>{"page.html"}) << "no temporary file left";

  // A new Report accepts the page left by the one before. The file is then swapped between Begin
  // and Finish, so the check of the name has to be made again at a later write, not only at the
  // start.
  Report again(dir / "page.html", request, plan);
  ASSERT_TRUE(again.Begin());
  test::WriteText(dir / "page.html", "mine now\n");
  again.Finish(0, false);
  EXPECT_EQ(test::ReadText(dir / "page.html"), "mine now\n");
  EXPECT_EQ(again.problem(), "the report page " + (dir / "page.html") +
                                 " is written no more: a file that is not reelrender's took its name");

  // The missing folder is not created: Begin fails and the problem ends with the system's own
  // reason.
  Report nowhere(dir / "gone/page.html", request, plan);
  EXPECT_FALSE(nowhere.Begin());
  EXPECT_EQ(nowhere.problem(),
            "cannot write the report page " + (dir / "gone/page.html") + ": No such file or directory");
}

TEST(ReadMarks, ReadsEachFramesLastStartAndItsEnd) {
  // A start's machine is the rest of its line, so it may hold spaces. A later start of the same
  // number replaces the machine and drops the earlier end: after start on a, end 1 and start on b,
  // the job is running on b. A line counts only once its newline is there, since output may be
  // read while it is being written. Numbers begin at 1, and a marker must begin its line and have
  // nothing after its status.
  const struct {
    std::string text;
    std::map<std::size_t, std::string> started;
    std::map<std::size_t, int> ended;
  } cases[] = {
      {"", {}, {}},
      {"reelrender-report: start 1 on :\n", {{1, ":"}}, {}},
      {"reelrender-report: start 1 on ssh -p 2222 me@render1\nreelrender-report: end 1 0\n",
       {{1, "ssh -p 2222 me@render1"}},
       {{1, 0}}},
      {"reelrender-report: start 1 on a\nreelrender-report: end 1 3\nreelrender-report: start 2 on a\n",
       {{1, "a"}, {2, "a"}},
       {{1, 3}}},
      {"reelrender-report: start 1 on a\nreelrender-report: end 1 1\nreelrender-report: start 1 on b\n",
       {{1, "b"}},
       {}},
      // Cut short, not a marker, or not one of ours.
      {"reelrender-report: start 1 on a\nreelrender-report: end 1 0", {{1, "a"}}, {}},
      {"ssh: connect to host down: Connection refused\nreelrender-report: start x on a\n"
       "reelrender-report: start 0 on a\nreelrender-report: end 1\nreelrender-report: end 1 0x\n "
       "reelrender-report: start 1 on a\n",
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const JobMarks marks = ReadMarks(c.text);
    EXPECT_EQ(marks.started, c.started);
    EXPECT_EQ(marks.ended, c.ended);
  }
  // Other lines stay whole and in their order, even between markers, so the messages can be shown
  // to the user.
  EXPECT_EQ(WithoutMarks("ssh: lost\nreelrender-report: start 1 on a\nrsync: gone\nreelrender-report: end 1 0\n"),
            "ssh: lost\nrsync: gone\n");
}

// A frame of two colours, bottom-up blue, green, red as the decoders give it.
std::vector<std::uint8_t> TwoColourFrame(std::uint32_t width, std::uint32_t height) {
  // The width is widened first so that the product is computed in std::size_t and not in 32 bits.
  // Row 0 is the bottom row, and each pixel takes three bytes.
  std::vector<std::uint8_t> frame(std::size_t{width} * height * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = &frame[(std::size_t{y} * width + x) * 3];
      const bool left = x < width / 2;
      pixel[0] = left ? 0 : 255;    // blue on the right
      pixel[2] = left ? 255 : 0;    // red on the left
      pixel[1] = y == 0 ? 255 : 0;  // the bottom row green too
    }
  }
  return frame;
}

// The thumbnail's pixels, top row first, red, green, blue.
std::vector<std::uint8_t> DecodedTopDown(const Thumbnail& thumbnail) {
  // fmemopen lets the PNG reader, which wants a FILE, read from memory. The const_cast is needed
  // for its parameter type only, as "rb" does not write, and the thumbnail must outlive the
  // stream.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      fmemopen(const_cast<char*>(thumbnail.png.data()), thumbnail.png.size(), "rb"), std::fclose);
  const std::unique_ptr<std::uint8_t[]> frame = suite::ReadPngFrame(file.get(), thumbnail.width, thumbnail.height);
  std::vector<std::uint8_t> rgb;
  // An image that cannot be decoded gives an empty vector, which the size check in the test
  // catches before any pixel is indexed.
  if (!frame) return rgb;
  // The decrement sits in the condition because y is unsigned: a height of 2 visits rows 1 and 0
  // and then stops. Going downwards is what turns the bottom-up frame over.
  for (std::uint32_t y = thumbnail.height; y-- > 0;) {
    for (std::uint32_t x = 0; x < thumbnail.width; ++x) {
      const std::uint8_t* pixel = &frame[(std::size_t{y} * thumbnail.width + x) * 3];
      rgb.insert(rgb.end(), {pixel[2], pixel[1], pixel[0]});
    }
  }
  return rgb;
}

TEST(Thumbnail, FitsTheFrameIntoItsSideAveragingWhatEachPixelCovers) {
  // The longer side becomes at most 96 and the other follows in proportion, rounded and at least
  // 1: 100x2000 gives 4.8, so 5, and 4000x2 still gets one row. Small frames are not enlarged. A
  // thumbnail row averages whole rows of the frame, rounded to nearest: 255 / 3 is 85, 255 / 20 is
  // 12.75, so 13, and 255 / 2 is 127.5, so 128.
  const struct {
    std::uint32_t width, height, thumbWidth, thumbHeight;
    // The green of the top and the bottom row: the mean of the frame's rows
    // each covers, of which only the bottom one is green.
    int green;
    int bottomGreen;
  } cases[] = {{320, 240, 96, 72, 0, 85},    // 3 rows in the bottom one
               {64, 48, 64, 48, 0, 255},     // its own thumbnail
               {1920, 1080, 96, 54, 0, 13},  // 20
               {100, 2000, 5, 96, 0, 12},    // 21
               {4000, 2, 96, 1, 128, 128}};  // 2
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Thumbnail thumbnail = ScaledThumbnail(TwoColourFrame(c.width, c.height), c.width, c.height);
    ASSERT_EQ(thumbnail.width, c.thumbWidth);
    ASSERT_EQ(thumbnail.height, c.thumbHeight);
    const std::vector<std::uint8_t> rgb = DecodedTopDown(thumbnail);
    ASSERT_EQ(rgb.size(), std::size_t{c.thumbWidth} * c.thumbHeight * 3);
    // The row y counts from the top here. The bytes are returned as ints so that a failed
    // comparison prints numbers and not characters.
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
      const std::uint8_t* p = &rgb[(std::size_t{y} * c.thumbWidth + x) * 3];
      return std::vector<int>{p[0], p[1], p[2]};
    };
    // The corners lie well inside their halves, so red and blue must come out unmixed. Green is 0
    // at the top unless the thumbnail has a single row, which is then the bottom one too.
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, c.green, 0}));
    EXPECT_EQ(pixel(c.thumbWidth - 1, 0), (std::vector<int>{0, c.green, 255}));
    EXPECT_EQ(pixel(0, c.thumbHeight - 1)[1], c.bottomGreen);
  }
  // The frame holds 4 * 4 * 3 = 48 bytes, while 4x5 needs 60. Such a mismatch must give an empty
  // thumbnail and not a read past the end.
  EXPECT_TRUE(ScaledThumbnail(TwoColourFrame(4, 4), 4, 5).png.empty());
}

TEST(Thumbnail, IsMadeOfAWholeImageOnly) {
  test::TempDir dir;
  test::WriteText(dir / "a.png", test::PngFile(8, 6));
  // A PNG's signature and header take its first 33 bytes, so this copy still states its size of
  // 8x6 and must be refused for what is missing after that.
  test::WriteText(dir / "cut.png", test::PngFile(8, 6).substr(0, 60));
  // An image smaller than the thumbnail's side keeps its own size.
  EXPECT_EQ(MakeThumbnail(dir / "a.png", ImageFormat::Png, 8, 6).width, 8U);
  EXPECT_FALSE(MakeThumbnail(dir / "a.png", ImageFormat::Png, 8, 6).png.empty());
  // The size passed in is the one the frame should have, so a whole image of another size yields
  // no thumbnail.
  EXPECT_TRUE(MakeThumbnail(dir / "a.png", ImageFormat::Png, 9, 6).png.empty());
  EXPECT_TRUE(MakeThumbnail(dir / "cut.png", ImageFormat::Png, 8, 6).png.empty());
  EXPECT_TRUE(MakeThumbnail(dir / "none.png", ImageFormat::Png, 8, 6).png.empty());
  // The format passed in decides how the file is read; a PNG is not recognised by its contents
  // when Tga is asked for.
  EXPECT_TRUE(MakeThumbnail(dir / "a.png", ImageFormat::Tga, 8, 6).png.empty());
}

}  // namespace
}  // namespace reelrender
