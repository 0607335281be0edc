/*
 * Pins down how reelrender reads its command line, and what the program prints and returns for it.
 * Most tests call ParseCommandLine directly and look at the action first, then at the request or
 * the problem text. Usage errors are compared word for word, so rewording a message means changing
 * its row here. The Program test at the end runs the program itself in a temporary directory and
 * checks its output, error output and exit status.
 */
#include "reelrender/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace reelrender {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, DefaultsRenderPngAt320x240WithoutAntialiasOrMovie) {
  const CommandLine line = ParseCommandLine({"out/ball000001.pov", "out/ball000002.pov"});
  ASSERT_EQ(line.action, CommandLine::Action::Render);
  const RenderRequest& request = line.request;
  // The parentheses round Args{...} are needed: the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ(request.scenes, (Args{"out/ball000001.pov", "out/ball000002.pov"}));
  EXPECT_EQ(request.format, ImageFormat::Png);
  EXPECT_EQ(request.width, 320u);
  EXPECT_EQ(request.height, 240u);
  EXPECT_FALSE(request.antialias);
  // An absent job count stays distinct from any number, so code using the request can tell that
  // none was asked for.
  EXPECT_FALSE(request.jobs.has_value());
  EXPECT_TRUE(request.hostsFile.empty());
  EXPECT_TRUE(request.withFiles.empty());
  EXPECT_FALSE(request.force);
  EXPECT_TRUE(request.movie.empty());
  EXPECT_TRUE(request.fps.empty());
  EXPECT_TRUE(request.povrayOptions.empty());
}

// Mixes both spellings, "--size=64x48" and "--format tga-rle", with scenes between them. The
// scenes must come out in the order given, without the option values among them.
TEST(CommandLine, EveryOptionBetweenTheScenesAndAfterThem) {
  const CommandLine line = ParseCommandLine(
      {"--format", "tga-rle",    "a.pov",    "--size=64x48", "--antialias",    "--jobs",  "3",       "--hosts",
       "h.slf",    "--with",     "wood.inc", "b.pov",        "--with=tex.png", "--force", "--movie", "film",
       "--fps",    "30000/1001", "--",       "+Q9",          "--size",         "c.pov"});
  // Stops the test here if parsing failed, and shows the parser's own message, since the request's
  // fields would then say little.
  ASSERT_EQ(line.action, CommandLine::Action::Render) << line.problem;
  const RenderRequest& request = line.request;
  EXPECT_EQ(request.scenes, (Args{"a.pov", "b.pov"}));
  EXPECT_EQ(request.format, ImageFormat::TgaRle);
  EXPECT_EQ(request.width, 64u);
  EXPECT_EQ(request.height, 48u);
  EXPECT_TRUE(request.antialias);
  // Compares the optional with a plain value: an empty one fails the check instead of being
  // dereferenced.
  EXPECT_EQ(request.jobs, 3u);
  EXPECT_EQ(request.hostsFile, "h.slf");
  EXPECT_EQ(request.withFiles, (Args{"wood.inc", "tex.png"}));
  EXPECT_TRUE(request.force);
  EXPECT_EQ(request.movie, "film");
  EXPECT_EQ(request.fps, "30000/1001");
  // Everything after "--" is POV-Ray's, even what looks like our option.
  EXPECT_EQ(request.povrayOptions, (Args{"+Q9", "--size", "c.pov"}));
}

// Two formats share ".tga", so the extension alone does not tell whether an image is run-length
// encoded; the format has to be carried along.
TEST(CommandLine, FormatsAndTheirExtensions) {
  struct Case {
    const char* name;
    ImageFormat format;
    const char* extension;
  };
  for (const Case& c : {Case{"tga", ImageFormat::Tga, ".tga"}, Case{"tga-rle", ImageFormat::TgaRle, ".tga"},
                        Case{"png", ImageFormat::Png, ".png"}}) {
    const CommandLine line = ParseCommandLine({"--format", c.name, "a.pov"});
    ASSERT_EQ(line.action, CommandLine::Action::Render) << c.name;
    EXPECT_EQ(line.request.format, c.format) << c.name;
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(ImageExtension(c.format), c.extension) << c.name;
  }
}

// An option that needs a value takes the next word unseen: --movie takes "--help" and --with takes
// "-h", so neither asks for help. The error comes from "--with=", whose value is empty, which is
// why the message ends right after the colon and space.
TEST(CommandLine, AValueIsTheNextWordWhateverItLooksLike) {
  const CommandLine line = ParseCommandLine({"--movie", "--help", "--with", "-h", "--with=", "--hosts", "--", "-x"});
  ASSERT_EQ(line.action, CommandLine::Action::UsageError);
  EXPECT_EQ(line.problem, "invalid value for --with: ");
  // The same words without the empty value parse. "-x" follows the complete "--jobs=2", so it is
  // no option's value, and it is taken as a scene although it starts with a dash.
  const CommandLine named = ParseCommandLine({"--movie", "--help", "--with", "-h", "--jobs=2", "-x", "--force"});
  ASSERT_EQ(named.action, CommandLine::Action::Render) << named.problem;
  EXPECT_EQ(named.request.movie, "--help");
  EXPECT_EQ(named.request.withFiles, (Args{"-h"}));
  EXPECT_EQ(named.request.jobs, 2u);
  EXPECT_EQ(named.request.scenes, (Args{"-x"}));
  EXPECT_TRUE(named.request.force);
}

// Asking for help or the version must work even on a line that is otherwise wrong, whether the
// mistake stands before or after it.
TEST(CommandLine, HelpAndVersionWinWhereverTheyStand) {
  EXPECT_EQ(ParseCommandLine({"a.pov", "--help"}).action, CommandLine::Action::Help);
  EXPECT_EQ(ParseCommandLine({"a.pov", "-h"}).action, CommandLine::Action::Help);
  // Two errors come before "-h" here, a bad size and a repeated --jobs, so the parser cannot
  // simply return at the first problem it meets.
  EXPECT_EQ(ParseCommandLine({"--size", "0", "--jobs", "1", "--jobs", "2", "-h"}).action, CommandLine::Action::Help);
  EXPECT_EQ(ParseCommandLine({"--version", "--bogus"}).action, CommandLine::Action::Version);
  // After "--" they are POV-Ray's.
  EXPECT_EQ(ParseCommandLine({"a.pov", "--", "--help"}).action, CommandLine::Action::Render);
}

// Covers misspelt, repeated and valueless options, values out of range, and options that need
// another one. Where a row looks close to a valid line, the difference is the point of it.
TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    Args args;
    const char* problem;
  };
  // Several rows sit just past a limit. Both 1-100001 and 0-100000 are 100001 frames, as both ends
  // count; 1-25001 with a blur of 4 is 100004 renders. At 1920x1080, 691 frames a second make
  // 4,298,572,800 bytes, over the 4,294,967,295 that 32 bits hold, while 690 make 4,292,352,000.
  // The row giving --fps before --size shows that this check must wait until the whole line is
  // read. A range ending in 1000000000 is refused as a value, not as too many frames.
  const Case cases[] = {
      {{}, "no scene given"},
      {{"--force"}, "no scene given"},
      {{"--", "a.pov"}, "no scene given"},
      {{"--sise", "64x48", "a.pov"}, "unknown option --sise"},
      {{"a.pov", "--size"}, "--size needs a value"},
      {{"--size", "10x10", "--size", "20x30", "a.pov"}, "--size is given twice"},
      {{"--jobs=2", "--jobs=5", "a.pov"}, "--jobs is given twice"},
      {{"--force", "--force", "a.pov"}, "--force is given twice"},
      {{"--format", "jpeg", "a.pov"}, "invalid value for --format: jpeg"},
      {{"--size", "64", "a.pov"}, "invalid value for --size: 64"},
      {{"--size", "0x48", "a.pov"}, "invalid value for --size: 0x48"},
      {{"--size", "65536x48", "a.pov"}, "invalid value for --size: 65536x48"},
      {{"--size", "64x-1", "a.pov"}, "invalid value for --size: 64x-1"},
      {{"--size", "64x48x2", "a.pov"}, "invalid value for --size: 64x48x2"},
      {{"--jobs", "0", "a.pov"}, "invalid value for --jobs: 0"},
      {{"--jobs", "two", "a.pov"}, "invalid value for --jobs: two"},
      {{"--jobs", "65536", "a.pov"}, "invalid value for --jobs: 65536"},
      {{"--hosts=", "a.pov"}, "invalid value for --hosts: "},
      {{"--with", "", "a.pov"}, "invalid value for --with: "},
      {{"--movie=", "a.pov"}, "invalid value for --movie: "},
      {{"--movie", "m", "--fps", "0", "a.pov"}, "invalid value for --fps: 0"},
      {{"--movie", "m", "--fps", "-24", "a.pov"}, "invalid value for --fps: -24"},
      {{"--movie", "m", "--fps", "24fps", "a.pov"}, "invalid value for --fps: 24fps"},
      {{"--movie", "m", "--fps", "1/0", "a.pov"}, "invalid value for --fps: 1/0"},
      {{"--fps", "24", "a.pov"}, "--fps needs --movie"},
      // Frames of 1920x1080 are 6,220,800 bytes: at 691 a second the movie's
      // bytes a second pass 32 bits (690 fit), found before any render.
      {{"--movie", "m", "--size", "1920x1080", "--fps", "691", "a.pov"},
       "invalid value for --fps: 691 (too fast for frames of 1920x1080)"},
      {{"--movie", "m", "--fps=1000", "--size=1920x1080", "a.pov"},
       "invalid value for --fps: 1000 (too fast for frames of 1920x1080)"},
      {{"--movie", "m", "--fps", "4294967295", "a.pov"}, "invalid value for --fps: 4294967295"},
      {{"--force=yes", "a.pov"}, "--force takes no value"},
      {{"--antialias=0.3", "a.pov"}, "--antialias takes no value"},
      {{"--frames", "5", "a.pov"}, "invalid value for --frames: 5"},
      {{"--frames", "5-4", "a.pov"}, "invalid value for --frames: 5-4"},
      {{"--frames", "-4", "a.pov"}, "invalid value for --frames: -4"},
      {{"--frames", "1-", "a.pov"}, "invalid value for --frames: 1-"},
      {{"--frames", "1-1000000000", "a.pov"}, "invalid value for --frames: 1-1000000000"},
      {{"--frames", "1-100001", "a.pov"}, "--frames 1-100001 is more than 100000 frames; render it in parts"},
      {{"--frames", "0-100000", "a.pov"}, "--frames 0-100000 is more than 100000 frames; render it in parts"},
      {{"--frames", "1-4", "a.pov", "b.pov"}, "--frames renders one scene's animation; more than one scene given"},
      {{"--frames", "1-4"}, "no scene given"},
      {{"--frames", "1-1", "a.pov"},
       "--frames 1-1 is one still to POV-Ray, not an animation; render the scene without --frames"},
      {{"--frames", "0-0", "a.pov"},
       "--frames 0-0 is one still to POV-Ray, not an animation; render the scene without --frames"},
      {{"--frames", "1-4", "--clock", "0", "a.pov"}, "invalid value for --clock: 0"},
      {{"--frames", "1-4", "--clock", "0,one", "a.pov"}, "invalid value for --clock: 0,one"},
      {{"--frames", "1-4", "--clock", "0,1,2", "a.pov"}, "invalid value for --clock: 0,1,2"},
      {{"--frames", "1-4", "--clock", ".,1", "a.pov"}, "invalid value for --clock: .,1"},
      {{"--frames", "1-4", "--clock", "0,1e", "a.pov"}, "invalid value for --clock: 0,1e"},
      {{"--clock", "0,2", "a.pov"}, "--clock needs --frames"},
      {{"--cyclic", "a.pov"}, "--cyclic needs --frames"},
      {{"--frames", "1-4", "--cyclic=1", "a.pov"}, "--cyclic takes no value"},
      {{"--timeout", "0", "a.pov"}, "invalid value for --timeout: 0"},
      {{"--timeout", "1.5", "a.pov"}, "invalid value for --timeout: 1.5"},
      {{"--order", "random", "a.pov"}, "invalid value for --order: random"},
      {{"--frames", "1-4", "--motion-blur", "1", "a.pov"}, "invalid value for --motion-blur: 1"},
      {{"--frames", "1-4", "--motion-blur", "65", "a.pov"}, "invalid value for --motion-blur: 65"},
      {{"--frames", "1-4", "--motion-blur", "4.5", "a.pov"}, "invalid value for --motion-blur: 4.5"},
      {{"--frames", "1-4", "--motion-blur", "4", "--shutter", "0", "a.pov"}, "invalid value for --shutter: 0"},
      {{"--frames", "1-4", "--motion-blur", "4", "--shutter", "1.01", "a.pov"}, "invalid value for --shutter: 1.01"},
      {{"--frames", "1-4", "--motion-blur", "4", "--shutter", "-0.5", "a.pov"}, "invalid value for --shutter: -0.5"},
      {{"--frames", "1-4", "--motion-blur", "4", "--shutter", "half", "a.pov"}, "invalid value for --shutter: half"},
      {{"--motion-blur", "4", "a.pov"},
       "--motion-blur needs --frames: a series (one scene a frame) has no clock between its frames to blur over"},
      {{"--frames", "1-4", "--shutter", "0.5", "a.pov"}, "--shutter needs --motion-blur"},
      {{"--shutter", "0.5", "a.pov"}, "--shutter needs --motion-blur"},
      {{"--frames", "5-5", "--motion-blur", "4", "a.pov"},
       "--motion-blur needs two frames or more (or --cyclic): POV-Ray gives one frame no clock_delta"},
      {{"--frames", "1-25001", "--motion-blur", "4", "a.pov"},
       "--frames 1-25001 with --motion-blur 4 is more than 100000 renders; render it in parts"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    // EXPECT rather than ASSERT, so that one wrong row does not hide the rows after it; the
    // expected message tells which row failed.
    EXPECT_EQ(line.action, CommandLine::Action::UsageError) << c.problem;
    EXPECT_EQ(line.problem, c.problem);
  }
}

// Checks the defaults without --frames, the defaults with it, and then every part of an animation
// given explicitly.
TEST(CommandLine, AClockAnimationAndTheFarmOptions) {
  const CommandLine plain = ParseCommandLine({"a.pov"});
  EXPECT_FALSE(plain.request.animation.has_value());
  EXPECT_EQ(plain.request.order, FrameOrder::InOrder);
  EXPECT_FALSE(plain.request.timeoutSeconds.has_value());

  const CommandLine defaults = ParseCommandLine({"--frames", "0-48", "spin.pov"});
  ASSERT_EQ(defaults.action, CommandLine::Action::Render) << defaults.problem;
  // Must stay an ASSERT: the next line dereferences the optional.
  ASSERT_TRUE(defaults.request.animation.has_value());
  const ClockAnimation& animation = *defaults.request.animation;
  // Numbering may start at 0, and both ends are included, so 0-48 is 49 frames.
  EXPECT_EQ(animation.first, 0u);
  EXPECT_EQ(animation.last, 48u);
  EXPECT_EQ(animation.initialClock, "0");
  EXPECT_EQ(animation.finalClock, "1");
  EXPECT_FALSE(animation.cyclic);

  // --clock and --cyclic may come before --frames; the clock is kept as typed.
  const CommandLine all = ParseCommandLine(
      {"--clock=-1.5,+2e1", "--cyclic", "spin.pov", "--frames=7-7", "--order", "spread", "--timeout", "90"});
  ASSERT_EQ(all.action, CommandLine::Action::Render) << all.problem;
  EXPECT_EQ(all.request.scenes, Args{"spin.pov"});
  ASSERT_TRUE(all.request.animation.has_value());
  // One frame is accepted as an animation here, with --cyclic given, whereas 1-1 and 0-0 are
  // refused above as stills.
  EXPECT_EQ(all.request.animation->first, 7u);
  EXPECT_EQ(all.request.animation->last, 7u);
  // The clock ends are strings, so "+2e1" is not turned into 20 and no digits are lost to
  // rounding.
  EXPECT_EQ(all.request.animation->initialClock, "-1.5");
  EXPECT_EQ(all.request.animation->finalClock, "+2e1");
  EXPECT_TRUE(all.request.animation->cyclic);
  EXPECT_EQ(all.request.order, FrameOrder::Spread);
  EXPECT_EQ(all.request.timeoutSeconds, 90u);
  // The limit is on the count, not on the frame numbers: this range holds exactly 100000 frames,
  // the most allowed.
  EXPECT_EQ(ParseCommandLine({"--frames", "900000001-900100000", "a.pov"}).action, CommandLine::Action::Render);
  for (const char* clock : {".5,1.", "-0,1E-3"}) {
    // A clock number may lack digits on one side of its point, as ".5" and "1." do, and may carry
    // an exponent; a lone "." or "1e" is refused above.
    EXPECT_EQ(ParseCommandLine({"--frames", "1-2", "--clock", clock, "a.pov"}).action, CommandLine::Action::Render)
        << clock;
  }
}

// Whole, decimal and fractional rates are all valid, and the request keeps the text as typed, so
// 30000/1001 is not rounded to 29.97.
TEST(CommandLine, AcceptedRates) {
  for (const char* rate : {"24", "29.97", "23.976", "30000/1001", "25/1"}) {
    const CommandLine line = ParseCommandLine({"--movie", "m", "--fps", rate, "a.pov"});
    EXPECT_EQ(line.action, CommandLine::Action::Render) << rate;
    EXPECT_EQ(line.request.fps, rate);
  }
  // The fastest rate whose bytes a second fit frames of 1920x1080.
  EXPECT_EQ(ParseCommandLine({"--movie", "m", "--size", "1920x1080", "--fps", "690", "a.pov"}).action,
            CommandLine::Action::Render);
  // An encoded movie has no bytes-a-second field: any rate reeljoin takes.
  for (const char* movie : {"m.mp4", "m.MKV", "out/m.webm", "m.gif"}) {
    // The same size and rate are a usage error for the movie named "m", so the file's extension is
    // what lifts the limit. The names also show that its case does not matter and that a directory
    // may come before it.
    EXPECT_EQ(ParseCommandLine({"--movie", movie, "--size", "1920x1080", "--fps", "1000", "a.pov"}).action,
              CommandLine::Action::Render)
        << movie;
  }
}

// The program itself: what it prints where, and its exit status.
TEST(Program, HelpVersionAndUsageErrors) {
  // Gives the runs a directory of their own, so that "missing.pov" and "nowhere.slf" are sure not
  // to exist.
  test::TempDir dir;
  const test::Output help = test::run({{"--help"}, dir.path(), {}, {}});
  EXPECT_EQ(help.status, 0);
  // Help that was asked for goes to standard output with status 0; the same text after a usage
  // error goes to standard error with status 2.
  EXPECT_EQ(help.out, UsageText());
  EXPECT_EQ(help.err, "");

  const test::Output version = test::run({{"--version"}, dir.path(), {}, {}});
  EXPECT_EQ(version.status, 0);
  // Adjacent literals are joined at compile time, so SUITE_VERSION has to be a string literal
  // macro.
  EXPECT_EQ(version.out, "reelrender " SUITE_VERSION "\n");

  const test::Output none = test::run({{}, dir.path(), {}, {}});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "reelrender: no scene given\n" + UsageText());

  // A file named that cannot be used is a usage error too, without the usage.
  const test::Output missing = test::run({{"missing.pov"}, dir.path(), {}, {}});
  EXPECT_EQ(missing.status, 2);
  // The whole error output is compared, which also proves that the usage text is not added.
  EXPECT_EQ(missing.err, "reelrender: cannot read missing.pov\n");
  // The scene must exist for the next run, or its own error could be reported in place of the one
  // about the hosts file.
  test::WriteText(dir / "a.pov", test::SceneText(0));
  const test::Output hosts = test::run({{"--hosts", "nowhere.slf", "a.pov"}, dir.path(), {}, {}});
  EXPECT_EQ(hosts.status, 2);
  EXPECT_EQ(hosts.err, "reelrender: cannot read the hosts file nowhere.slf\n");
}

}  // namespace
}  // namespace reelrender
