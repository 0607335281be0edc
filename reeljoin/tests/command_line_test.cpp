/*
 * Checks, from tables of cases, how typed words become a join request, a help or version answer,
 * or a usage error, and how a typed rate becomes a byte rate. The byte-rate test loops over its
 * own table; the two parameterised suites each hand a case's words to ParseCommandLine and compare
 * the result with the case's expected fields. One suite covers names, options and faults, the
 * other the movie's kind and its CRF. Cases share no state, and none creates the files it names,
 * so they may run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "reeljoin/command_line.h"
#include "reeljoin/frame_rate.h"
#include "test_support.h"

namespace reeljoin::test {
namespace {

// The main header's bytes a second for frames of 230400 bytes (320 x 240),
// from rates as typed (how each text is read: suite/tests/frame_rate_test.cpp).
TEST(ByteRates, AreTheFrameSizeTimesTheRateTruncatedAndClamped) {
  // A fraction of a byte is cut, never rounded: 230400 x 24000/1001 is 5524075.9 and gives
  // 5524075, and 230400/4294 is 53.7 and gives 53. The rate is taken as typed, so 29.97 and
  // 30000/1001 differ by 6 bytes. 60000000000/2000000000 has numbers past 32 bits but still counts
  // as 30, giving 6912000.
  const struct {
    std::string text;
    // The field is 32 bits wide, so 2000000 frames a second, which needs 460800000000, is expected
    // at the ceiling 4294967295 and not wrapped round.
    std::uint32_t bytesPerSecond;
  } cases[] = {
      {"29.97", 6905088},
      {"24", 5529600},
      {"23.976", 5524070},
      {"30000/1001", 6905094},
      {"24000/1001", 5524075},
      {"25.0", 5760000},
      {"0.5", 115200},
      {"060", 13824000},
      {"29.9700000000", 6905088},
      {"60000000000/2000000000", 6912000},
      {"2000000", 4294967295U},
      {"4000000/2", 4294967295U},
      {"1/4294", 53},
  };
  for (const auto& c : cases) {
    const std::optional<FrameRate> rate = ParseFrameRate(c.text);
    // An assertion, not an expectation, because the next line dereferences the rate; a text that
    // fails to parse ends the whole test here, and the rates after it are not tried.
    ASSERT_TRUE(rate.has_value()) << c.text;
    EXPECT_EQ(MaxBytesPerSecond(230400, *rate), c.bytesPerSecond) << c.text;
  }
}

// Cases fill these fields by position, so a new field belongs at the end, with a default. A case
// that sets a late field must spell out those before it, as the PNG cases repeat the default rate
// and limit to reach the last one.
struct LineCase {
  std::string name;
  std::vector<std::string> args;
  CommandLine::Action action;
  // Empty for joins, help and version, and also for a usage error with too few names, which
  // carries no message.
  std::string problem = {};
  // For join: what the request must hold.
  std::string firstImage = {};
  // As typed, case included (".TGA" stays ".TGA"). Empty when nothing was split off: "shot01.jpg"
  // stays whole in firstImage.
  std::string imageExtension = {};
  // The name after any ".avi" has been added, so "movie" is expected as "movie.avi".
  std::string movie = {};
  FrameRate rate = kDefaultFrameRate;
  // The largest 32-bit value stands for no limit given; it is also the largest count --frames
  // accepts.
  std::uint32_t frameLimit = 4294967295U;
  bool pngExtension = false;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure,
// where it would otherwise dump the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class Lines : public testing::TestWithParam<LineCase> {};

TEST_P(Lines, AreReadAsTheUserMeantThem) {
  const LineCase& c = GetParam();
  const CommandLine line = ParseCommandLine(c.args);
  // Expectations rather than assertions, so that a wrong action is reported together with the
  // problem text that explains it.
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.problem, c.problem);
  // Tests the expected action, not the parsed one: a join wrongly refused still has its request
  // compared. For the other actions the request's contents are not looked at.
  if (c.action != CommandLine::Action::Join) return;
  EXPECT_EQ(line.request.firstImage, c.firstImage);
  EXPECT_EQ(line.request.imageExtension, c.imageExtension);
  EXPECT_EQ(line.request.pngExtension, c.pngExtension);
  EXPECT_EQ(line.request.movie, c.movie);
  EXPECT_EQ(line.request.rate, c.rate);
  EXPECT_EQ(line.request.frameLimit, c.frameLimit);
}

using A = CommandLine::Action;

// Several cases pin precedence. Help and version win over a fault before or after them. An option
// takes the next word as its value even if it starts with a dash, so "--fps -24" is a bad rate,
// while "-x" alone is a name. After "--" even "--help" is a name, giving "--help.avi". An
// extension counts only with something before it in the file name, so ".avi" becomes ".avi.avi". A
// count of 4294967296 is refused, not wrapped to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lines,
    testing::Values(
        LineCase{"two_names", {"shot01", "movie"}, A::Join, "", "shot01", "", "movie.avi"},
        LineCase{"extra_name", {"shot01", "movie", "more"}, A::UsageError, "two names only, not also 'more'"},
        LineCase{"extensions_dropped",
                 {"out/shot01.tga", "out/movie.avi"},
                 A::Join,
                 "",
                 "out/shot01",
                 ".tga",
                 "out/movie.avi"},
        LineCase{"extensions_in_any_case", {"shot01.TGA", "movie.Avi"}, A::Join, "", "shot01", ".TGA", "movie.Avi"},
        LineCase{"png_extension",
                 {"shot01.png", "movie"},
                 A::Join,
                 "",
                 "shot01",
                 ".png",
                 "movie.avi",
                 kDefaultFrameRate,
                 4294967295U,
                 true},
        LineCase{"png_extension_in_any_case",
                 {"shot01.PnG", "movie"},
                 A::Join,
                 "",
                 "shot01",
                 ".PnG",
                 "movie.avi",
                 kDefaultFrameRate,
                 4294967295U,
                 true},
        LineCase{"other_extensions_kept", {"shot01.jpg", "movie.mov"}, A::Join, "", "shot01.jpg", "", "movie.mov.avi"},
        LineCase{"a_bare_extension_is_a_name", {"out/.tga", ".avi"}, A::Join, "", "out/.tga", "", ".avi.avi"},
        LineCase{"rate_and_count",
                 {"--fps", "24", "--frames", "48", "shot01", "movie"},
                 A::Join,
                 "",
                 "shot01",
                 "",
                 "movie.avi",
                 FrameRate{24, 1},
                 48},
        LineCase{"options_after_the_names",
                 {"shot01", "movie", "--fps=30000/1001", "--frames=2"},
                 A::Join,
                 "",
                 "shot01",
                 "",
                 "movie.avi",
                 FrameRate{30000, 1001},
                 2},
        LineCase{"repeated_option",
                 {"--fps", "24", "shot01", "--fps", "25", "movie"},
                 A::UsageError,
                 "--fps is given twice"},
        LineCase{"value_that_looks_like_an_option",
                 {"--frames", "2", "--fps", "-24", "-x", "movie"},
                 A::UsageError,
                 "Invalid frame rate -24"},
        LineCase{"double_dash_ends_options",
                 {"--frames", "3", "--", "--shot01", "--help"},
                 A::Join,
                 "",
                 "--shot01",
                 "",
                 "--help.avi",
                 kDefaultFrameRate,
                 3},
        LineCase{"single_dash_is_a_name", {"-", "-x"}, A::Join, "", "-", "", "-x.avi"},
        LineCase{"help", {"--help"}, A::Help, ""}, LineCase{"short_help", {"shot01", "-h"}, A::Help, ""},
        LineCase{"help_among_names", {"shot01", "--help", "movie"}, A::Help, ""},
        LineCase{"version", {"--version", "--fps", "x"}, A::Version, ""}, LineCase{"no_names", {}, A::UsageError, ""},
        LineCase{"one_name", {"--fps", "24", "shot01"}, A::UsageError, ""},
        LineCase{"unknown_option", {"--fast", "shot01", "movie"}, A::UsageError, "unknown option --fast"},
        LineCase{
            "unknown_option_with_value", {"--fpss=24", "shot01", "movie"}, A::UsageError, "unknown option --fpss=24"},
        LineCase{"missing_rate", {"shot01", "movie", "--fps"}, A::UsageError, "--fps needs a value"},
        LineCase{"missing_count", {"shot01", "movie", "--frames"}, A::UsageError, "--frames needs a value"},
        LineCase{"zero_rate", {"--fps", "0", "shot01", "movie"}, A::UsageError, "Invalid frame rate 0"},
        LineCase{"empty_rate", {"--fps=", "shot01", "movie"}, A::UsageError, "Invalid frame rate "},
        LineCase{"rate_with_comma", {"--fps", "29,97", "shot01", "movie"}, A::UsageError, "Invalid frame rate 29,97"},
        LineCase{"zero_count", {"--frames", "0", "shot01", "movie"}, A::UsageError, "Invalid frame count 0"},
        LineCase{"negative_count", {"--frames", "-1", "shot01", "movie"}, A::UsageError, "Invalid frame count -1"},
        LineCase{"count_past_32_bits",
                 {"--frames", "4294967296", "shot01", "movie"},
                 A::UsageError,
                 "Invalid frame count 4294967296"},
        LineCase{"largest_count",
                 {"--frames", "4294967295", "shot01", "movie"},
                 A::Join,
                 "",
                 "shot01",
                 "",
                 "movie.avi",
                 kDefaultFrameRate,
                 4294967295U},
        LineCase{"help_after_a_fault", {"--fps", "x", "--help"}, A::Help, ""},
        LineCase{"version_after_a_fault", {"--frames", "1", "--frames", "2", "--version"}, A::Version, ""}),
    CaseName());

// The movie's name picks its kind; --crf is read for that kind.
struct KindCase {
  std::string name;
  std::vector<std::string> args;
  std::string problem;  // empty: a join
  std::string movie = {};
  MovieKind kind = MovieKind::Avi;
  // No value means --crf was not given, which differs from 0, a valid CRF for .mp4.
  std::optional<int> crf = std::nullopt;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class Kinds : public testing::TestWithParam<KindCase> {};

TEST_P(Kinds, FollowTheMoviesName) {
  const KindCase& c = GetParam();
  const CommandLine line = ParseCommandLine(c.args);
  EXPECT_EQ(line.problem, c.problem);
  // The action follows from the problem, so a usage error without a message, such as too few
  // names, cannot be written as a case here; it belongs in the table above.
  EXPECT_EQ(line.action, c.problem.empty() ? A::Join : A::UsageError);
  if (!c.problem.empty()) return;
  EXPECT_EQ(line.request.movie, c.movie);
  EXPECT_EQ(line.request.kind, c.kind);
  EXPECT_EQ(line.request.crf, c.crf);
}

// The CRF's range depends on the movie's name, which may come after the option: "--crf 63 shot01
// movie.webm" is accepted, while 52 is already too much for .mp4. The kind comes from the end of
// the file name alone, so "dir.mp4/movie.webm" is WebM and "movie.mp4/" becomes "movie.mp4/.avi".
// An empty CRF leaves two spaces in its message, where the value would stand.
INSTANTIATE_TEST_SUITE_P(
    Names, Kinds,
    testing::Values(
        KindCase{"bare_name_is_avi", {"shot01", "movie"}, "", "movie.avi"},
        KindCase{"avi_in_any_case", {"shot01", "out/Movie.AVI"}, "", "out/Movie.AVI"},
        KindCase{"mp4", {"shot01", "movie.mp4"}, "", "movie.mp4", MovieKind::Mp4},
        KindCase{"mkv_in_any_case", {"shot01", "movie.MKV"}, "", "movie.MKV", MovieKind::Mkv},
        KindCase{"webm", {"shot01", "dir.mp4/movie.webm"}, "", "dir.mp4/movie.webm", MovieKind::Webm},
        KindCase{"gif", {"shot01", "movie.gif"}, "", "movie.gif", MovieKind::Gif},
        KindCase{"bare_extension_is_a_name", {"shot01", "out/.mp4"}, "", "out/.mp4.avi"},
        KindCase{"kind_in_the_folder_only", {"shot01", "movie.mp4/"}, "", "movie.mp4/.avi"},
        KindCase{"crf_for_mp4", {"--crf", "0", "shot01", "movie.mp4"}, "", "movie.mp4", MovieKind::Mp4, 0},
        KindCase{"largest_crf_for_mp4", {"shot01", "movie.mp4", "--crf=51"}, "", "movie.mp4", MovieKind::Mp4, 51},
        KindCase{
            "largest_crf_for_webm", {"--crf", "63", "shot01", "movie.webm"}, "", "movie.webm", MovieKind::Webm, 63},
        KindCase{"crf_past_mp4", {"--crf", "52", "shot01", "movie.mp4"}, "Invalid CRF 52 for .mp4 (0 to 51)"},
        KindCase{"crf_past_webm", {"--crf", "64", "shot01", "movie.webm"}, "Invalid CRF 64 for .webm (0 to 63)"},
        KindCase{"crf_not_a_number", {"--crf", "18.5", "shot01", "movie.mp4"}, "Invalid CRF 18.5 for .mp4 (0 to 51)"},
        KindCase{"crf_negative", {"--crf=-1", "shot01", "movie.webm"}, "Invalid CRF -1 for .webm (0 to 63)"},
        KindCase{"crf_empty", {"--crf=", "shot01", "movie.mp4"}, "Invalid CRF  for .mp4 (0 to 51)"},
        KindCase{"crf_for_avi", {"--crf", "18", "shot01", "movie"}, "--crf is only for .mp4 and .webm movies"},
        KindCase{"crf_for_mkv", {"--crf", "18", "shot01", "movie.mkv"}, "--crf is only for .mp4 and .webm movies"},
        KindCase{"crf_for_gif", {"--crf", "18", "shot01", "movie.gif"}, "--crf is only for .mp4 and .webm movies"},
        KindCase{"crf_needs_a_value", {"shot01", "movie.mp4", "--crf"}, "--crf needs a value"}),
    CaseName());

}  // namespace
}  // namespace reeljoin::test
