/*
 * Runs the joiner on small generated image series and compares exit status, console text, movie
 * bytes and the names left in the scratch folder with fixed expectations. The four suites share
 * one shape: a struct holds a case, a TEST_P body fills a folder, runs and compares, and an
 * instantiation lists the cases. Run and ImageNotAFile call the code in this process; Program and
 * FullDisk start the built program as a child. Expected text and arguments carry the mark {dir},
 * which WithDir swaps for the real folder at run time, since its name is unknown while the tables
 * are built.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace reeljoin::test {
namespace {

// Compared byte for byte, so the leading newline, the double spaces and the closing blank line all
// count. The same text is expected on the console for help or too few names, and on standard error
// after the message of a usage error.
const std::string kUsage =
    "\nThis program is used to take a series of .tga or .png\n"
    "images and turn them into an uncompressed .avi that\n"
    "can then be manipulated in other programs.\n\n"
    "Usage:  reeljoin [--fps RATE] [--frames N] [--crf N] <fileseries> <output>\n"
    "        reeljoin --help | --version\n\n"
    "  --fps RATE   frames a second: 24, 29.97, 30000/1001 (default 29.97)\n"
    "  --frames N   join at most N images\n"
    "  --crf N      quality of an .mp4 (0-51, default 18) or .webm (0-63, default 32)\n\n"
    "IE: reeljoin myfiles00001 myanim  \n\n"
    "Note: the extensions .tga, .png and .avi may be left out\n"
    "Also make sure the series is in sequential number order\n"
    "as this prog will take the name given as the start of the\n"
    "series\n\n";

// Stands at the output's name before a run. It is not an AVI, so a movie written over it, even in
// part, shows up as a difference.
const Bytes kEarlierMovie{'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'm', 'o', 'v', 'i', 'e'};

std::string WithDir(std::string text, const std::string& dir) {
  const std::string mark = "{dir}";
  // The search resumes behind the inserted folder name, so text that came from `dir` is not
  // scanned again and the loop ends even if that name held the mark. With dir "/tmp/x", "{dir}/a"
  // becomes "/tmp/x/a" and the next search starts at 6.
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + dir.size())) {
    text.replace(at, mark.size(), dir);
  }
  return text;
}

struct SeriesFile {
  std::string name;
  Bytes bytes;
};

// `files` are written exactly as given, damaged ones included, and both `args` and `console` may
// hold {dir}. `console` is the stream handed to the run; standard error is not captured in
// process, so a usage error shows here as status 2 with an empty console.
struct RunCase {
  std::string name;
  std::vector<SeriesFile> files;
  std::vector<std::string> args;  // "{dir}" stands for the scratch folder
  int status;
  std::string console;
  std::optional<Bytes> movie;  // none: the earlier movie.avi must stay as it was
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as a dump of raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// A row of 4 pixels takes 12 bytes, already a multiple of four, so a frame is 24 bytes without
// padding. That lets the cut-off cases count pixel bytes and frame bytes as the same thing. The
// seed k makes frames differ, so a wrong or misplaced one is noticed.
Picture picture(int k) { return MakePicture(4, 2, k); }
Bytes image(int k, const TgaOptions& options = {}) { return MakeTga(picture(k), options); }
// `count` must not exceed the size, or the range runs past the end. The cases pass 18, the length
// of a TGA header, plus the number of data bytes that are to survive.
Bytes FirstBytes(const Bytes& bytes, std::size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

// The frame of picture k when only its first `kept` pixel bytes arrived.
Bytes CutFrame(int k, std::size_t kept) {
  // Frames start with the bottom row, as the test images do, so the first bytes to arrive are also
  // the first bytes of the frame.
  Bytes frame = BottomUp(picture(k));
  // With `kept` at 10 of 24, three whole pixels and the first byte of the fourth stay, and the
  // other 14 bytes become 0, which is black.
  std::fill(frame.begin() + static_cast<std::ptrdiff_t>(kept), frame.end(), 0);
  return frame;
}

// Uses the default timing, so it suits cases run without --fps; the others call ExpectedMovie with
// their own Timing.
Bytes MovieOf(std::vector<Bytes> frames) { return ExpectedMovie(4, 2, frames); }

// The first image without its extension, which the program has to supply. The cases that type an
// extension spell the name out instead.
const std::string kArgs = "{dir}/f000001";

// Expected rates follow from the Timing values. For 24000/1001 a frame lasts 41708.3 microseconds,
// given as 41708, and 24 bytes a frame make 575.4 bytes a second, given as 575. At 1864135 frames
// a second a frame lasts about 0.54 microseconds and 1 is expected, so the time is rounded to
// nearest, while the bytes a second are cut. 2304 x 1864135 is 4294967040, just under 2^32; one
// frame a second more gives 4294969344 and is refused, as is 3728272/2, the same rate.
std::vector<RunCase> RunCases() {
  // A header alone, claiming 65535 x 65535 pixels of 24 bits. A padded row is 196608 bytes, so one
  // frame would need 12884705280, about three times what 32 bits hold. The size has to be refused
  // from the header, before the lack of pixel data matters.
  const Bytes hugeHeader{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 24, 0};
  // Picture 2, run-length coded from the bottom row: a run packet of two
  // pixels (4 bytes) and a raw packet of two (1 + 6 bytes); 4 of its pixel
  // bytes arrive, 10 bytes of the frame in all.
  const Bytes shortRle = FirstBytes(image(2, TgaOptions{}.WithType(10)), 18 + 4 + 1 + 4);
  // Some files are there to be left out: f000004 lies behind a gap, f000002 has six digits where
  // the series started with five, and f000003.tga differs from its series in the case of the
  // extension. A missing next image ends the series with success, whereas a present but unusable
  // one fails the whole run with status 1. Frames are numbered from 0, whatever number the first
  // file carries. Status 2 is kept for options and names that are refused; a single name gives 1
  // and the usage text.
  return {
      {"gap_ends_the_series",
       {{"f000001.tga", image(1)}, {"f000002.tga", image(2)}, {"f000004.tga", image(4)}},
       {kArgs, "{dir}/movie"},
       0,
       "\nWriting Frame 0\nWriting Frame 1\nDone",
       MovieOf({BottomUp(picture(1)), BottomUp(picture(2))})},
      {"five_digit_series",
       {{"f00001.tga", image(1)}, {"f00002.tga", image(2)}, {"f00003.tga", image(3)}, {"f000002.tga", image(9)}},
       {"{dir}/f00001", "{dir}/movie"},
       0,
       "\nWriting Frame 0\nWriting Frame 1\nWriting Frame 2\nDone",
       MovieOf({BottomUp(picture(1)), BottomUp(picture(2)), BottomUp(picture(3))})},
      {"extra_name_refused", {{"f000001.tga", image(1)}}, {kArgs, "{dir}/movie", "{dir}/other"}, 2, "", std::nullopt},
      {"short_pixel_data_is_black",
       {{"f000001.tga", image(1)}, {"f000002.tga", FirstBytes(image(2), 18 + 10)}, {"f000003.tga", shortRle}},
       {kArgs, "{dir}/movie"},
       0,
       "\nWriting Frame 0\nWriting Frame 1\nWarning: {dir}/f000002.tga is short of pixel data \n"
       "\nWriting Frame 2\nWarning: {dir}/f000003.tga is short of pixel data \n\nDone",
       MovieOf({BottomUp(picture(1)), CutFrame(2, 10), CutFrame(2, 10)})},
      {"header_only_is_black",
       {{"f000001.tga", FirstBytes(image(1), 18)}},
       {kArgs, "{dir}/movie"},
       0,
       "\nWriting Frame 0\nWarning: {dir}/f000001.tga is short of pixel data \n\nDone",
       MovieOf({CutFrame(1, 0)})},
      {"missing_first_image",
       {},
       {kArgs, "{dir}/movie"},
       1,
       "\nRecheck the name - no files to process\n",
       std::nullopt},
      {"wrong_depth_after_good_frames",
       {{"f000001.tga", image(1)}, {"f000002.tga", image(2)}, {"f000003.tga", image(3, TgaOptions{}.WithDepth(16))}},
       {kArgs, "{dir}/movie"},
       1,
       "\nWriting Frame 0\nWriting Frame 1Only supports 24 bit tga's at this time\n",
       std::nullopt},
      {"grey_image_after_a_good_one",
       {{"f000001.tga", image(1)}, {"f000002.tga", image(2, TgaOptions{}.WithType(3).WithDepth(8))}},
       {kArgs, "{dir}/movie"},
       1,
       "\nWriting Frame 0\nUnsupported tga type 3 in {dir}/f000002.tga \n",
       std::nullopt},
      {"colour_mapped_image",
       {{"f000001.tga", image(1, TgaOptions{}.WithType(1).WithDepth(8).WithColourMap(2))}},
       {kArgs, "{dir}/movie"},
       1,
       "\nUnsupported tga type 1 in {dir}/f000001.tga \n",
       std::nullopt},
      {"file_shorter_than_a_header",
       {{"f000001.tga", image(1)}, {"f000002.tga", FirstBytes(image(2), 17)}},
       {kArgs, "{dir}/movie"},
       1,
       "\nWriting Frame 0\nError reading {dir}/f000002.tga \n",
       std::nullopt},
      {"no_pixels_wide",
       {{"f000001.tga", MakeTga(MakePicture(0, 2, 1))}},
       {kArgs, "{dir}/movie"},
       1,
       "\nImage {dir}/f000001.tga has no pixels \n",
       std::nullopt},
      {"no_pixels_high_after_a_good_image",
       {{"f000001.tga", image(1)}, {"f000002.tga", MakeTga(MakePicture(4, 0, 1))}},
       {kArgs, "{dir}/movie"},
       1,
       "\nWriting Frame 0\nImage {dir}/f000002.tga has no pixels \n",
       std::nullopt},
      {"size_change",
       {{"f000001.tga", image(1)}, {"f000002.tga", MakeTga(MakePicture(2, 4, 2))}},
       {kArgs, "{dir}/movie"},
       1,
       "\nWriting Frame 0\nImage {dir}/f000002.tga is 2x4, the series is 4x2 \n",
       std::nullopt},
      {"frame_beyond_32_bits",
       {{"f000001.tga", hugeHeader}},
       {kArgs, "{dir}/movie"},
       1,
       "\nSeries too large for an AVI file \n",
       std::nullopt},
      {"output_folder_missing",
       {{"f000001.tga", image(1)}},
       {kArgs, "{dir}/no-such-folder/movie"},
       1,
       "\nError opening {dir}/no-such-folder/movie.avi \n",
       std::nullopt},
      {"usage", {{"f000001.tga", image(1)}}, {kArgs}, 1, kUsage, std::nullopt},
      {"usage_error_says_why_elsewhere",
       {{"f000001.tga", image(1)}},
       {"--fps", "0", kArgs, "{dir}/movie"},
       2,
       "",
       std::nullopt},
      {"help", {{"f000001.tga", image(1)}}, {kArgs, "{dir}/movie", "--help"}, 0, kUsage, std::nullopt},
      {"version", {{"f000001.tga", image(1)}}, {"--version"}, 0, "reeljoin " SUITE_VERSION "\n", std::nullopt},
      {"frames_caps_the_series",
       {{"f000001.tga", image(1)}, {"f000002.tga", image(2)}, {"f000003.tga", image(3)}},
       {"--frames", "2", kArgs, "{dir}/movie"},
       0,
       "\nWriting Frame 0\nWriting Frame 1\nDone",
       MovieOf({BottomUp(picture(1)), BottomUp(picture(2))})},
      {"frames_beyond_the_series",
       {{"f000001.tga", image(1)}, {"f000002.tga", image(2)}},
       {kArgs, "{dir}/movie", "--frames=5"},
       0,
       "\nWriting Frame 0\nWriting Frame 1\nDone",
       MovieOf({BottomUp(picture(1)), BottomUp(picture(2))})},
      {"extensions_given",
       {{"f000001.tga", image(1)}, {"f000002.tga", image(2)}},
       {"{dir}/f000001.tga", "{dir}/movie.avi"},
       0,
       "\nWriting Frame 0\nWriting Frame 1\nDone",
       MovieOf({BottomUp(picture(1)), BottomUp(picture(2))})},
      {"extension_as_typed_steps_the_series",
       {{"f000001.TGA", image(1)}, {"f000002.TGA", image(2)}, {"f000003.tga", image(3)}},
       {"{dir}/f000001.TGA", "{dir}/movie"},
       0,
       "\nWriting Frame 0\nWriting Frame 1\nDone",
       MovieOf({BottomUp(picture(1)), BottomUp(picture(2))})},
      {"rate_in_the_headers",
       {{"f000001.tga", image(1)}},
       {"--fps", "24000/1001", kArgs, "{dir}/movie"},
       0,
       "\nWriting Frame 0\nDone",
       ExpectedMovie(4, 2, {BottomUp(picture(1))}, Timing{24000, 1001, 41708, 575})},
      // The header's bytes a second, the frame size times the rate, must fit
      // in 32 bits: checked at the first image, whose size fixes the frame
      // size. Frames of 32 x 24 carry 2304 bytes: 2304 x 1864135 fits.
      {"rate_whose_bytes_a_second_fit",
       {{"f000001.tga", MakeTga(MakePicture(32, 24, 1))}},
       {"--fps", "1864135", kArgs, "{dir}/movie"},
       0,
       "\nWriting Frame 0\nDone",
       ExpectedMovie(32, 24, {BottomUp(MakePicture(32, 24, 1))}, Timing{1864135, 1, 1, 4294967040U})},
      {"rate_whose_bytes_a_second_do_not_fit",
       {{"f000001.tga", MakeTga(MakePicture(32, 24, 1))}},
       {"--fps", "1864136", kArgs, "{dir}/movie"},
       1,
       "\nInvalid frame rate 1864136 \n",
       std::nullopt},
      {"rate_refused_as_typed",
       {{"f000001.png", MakePng(MakePicture(32, 24, 1))}},
       {"--fps=3728272/2", kArgs, "{dir}/movie"},
       1,
       "\nInvalid frame rate 3728272/2 \n",
       std::nullopt},
      {"hd_at_1000_frames_a_second",
       {{"f000001.tga", MakeTga(MakePicture(1920, 1080, 1))}},
       {"--fps", "1000", kArgs, "{dir}/movie"},
       1,
       "\nInvalid frame rate 1000 \n",
       std::nullopt},
      // A frame time of 0 microseconds is no time: refused with the options,
      // a usage error (its message goes to standard error).
      {"rate_of_no_whole_microsecond",
       {{"f000001.tga", image(1)}},
       {"--fps", "4294967295", kArgs, "{dir}/movie"},
       2,
       "",
       std::nullopt},
  };
}

class Run : public testing::TestWithParam<RunCase> {};

// Each case starts beside an earlier movie.avi. A complete run replaces it;
// every stop leaves it as it was and nothing else behind.
TEST_P(Run, PrintsStopsAndWritesAsExpected) {
  const RunCase& c = GetParam();
  TempDir dir;
  // Collects what the folder should hold afterwards: the movie's name, there from the start
  // whatever the outcome, and the inputs.
  std::vector<std::string> names{"movie.avi"};
  WriteBytes(dir / "movie.avi", kEarlierMovie);
  for (const SeriesFile& file : c.files) {
    WriteBytes(dir / file.name, file.bytes);
    names.push_back(file.name);
  }
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(WithDir(arg, dir.path()));

  // Runs inside the test process, so `run.err` is never filled and is not compared.
  const RunResult run = RunInProcess(args);

  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, WithDir(c.console, dir.path()));
  // A case without a movie falls back to the earlier bytes, so one comparison covers both
  // replacing and leaving alone.
  EXPECT_EQ(ReadBytes(dir / "movie.avi"), c.movie.value_or(kEarlierMovie));
  std::sort(names.begin(), names.end());
  // Comparing the full listing catches a temporary file left behind as well as a lost input.
  // dir.names() is sorted, hence the sort above.
  EXPECT_EQ(dir.names(), names);
}

INSTANTIATE_TEST_SUITE_P(Cases, Run, testing::ValuesIn(RunCases()), CaseName());

// No earlier movie is laid down for these cases, so `filesAfter` alone tells whether the program
// created one.
struct ProgramCase {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string console;
  std::vector<std::string> filesAfter;  // the scratch folder's files
  // The default lets a case leave the field out, and the test then requires standard error to be
  // empty.
  std::string err = "";                 // what standard error shows
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class Program : public testing::TestWithParam<ProgramCase> {};

// The exit status as a shell or a render pipeline sees it.
TEST_P(Program, ExitsWithItsStatus) {
  const ProgramCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir / "f000001.tga", image(1));
  // The program's own path goes first, as RunProcess takes a whole argv, unlike RunInProcess,
  // which takes the arguments alone.
  std::vector<std::string> argv{REELJOIN_PROGRAM};
  for (const std::string& arg : c.args) argv.push_back(WithDir(arg, dir.path()));
  const RunResult run = RunProcess(argv);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.out, WithDir(c.console, dir.path()));
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(dir.names(), c.filesAfter);
}

// Too few names and --help print the usage on standard output with nothing on standard error. A
// refused option or a third name does the reverse and exits with 2. `complete` is the one case
// that adds movie.avi to the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, Program,
    testing::Values(
        ProgramCase{"no_arguments", {}, 1, kUsage, {"f000001.tga"}},
        ProgramCase{"one_argument", {kArgs}, 1, kUsage, {"f000001.tga"}},
        ProgramCase{"help", {"--help"}, 0, kUsage, {"f000001.tga"}},
        ProgramCase{"version", {"--version"}, 0, "reeljoin " SUITE_VERSION "\n", {"f000001.tga"}},
        ProgramCase{"short_help", {"-h"}, 0, kUsage, {"f000001.tga"}},
        ProgramCase{"usage_error",
                    {"--frames", "x", kArgs, "{dir}/movie"},
                    2,
                    "",
                    {"f000001.tga"},
                    "reeljoin: Invalid frame count x\n\n" + kUsage},
        ProgramCase{"extra_name",
                    {kArgs, "{dir}/movie", "more"},
                    2,
                    "",
                    {"f000001.tga"},
                    "reeljoin: two names only, not also 'more'\n\n" + kUsage},
        ProgramCase{"missing_series",
                    {"{dir}/g000001", "{dir}/movie"},
                    1,
                    "\nRecheck the name - no files to process\n",
                    {"f000001.tga"}},
        ProgramCase{"complete", {kArgs, "{dir}/movie"}, 0, "\nWriting Frame 0\nDone", {"f000001.tga", "movie.avi"}}),
    CaseName());

struct NotAFile {
  std::string name;
  // Returns nothing because ASSERT_EQ, used by the FIFO case, leaves its function with a plain
  // return.
  std::function<void(const std::string&)> make;  // puts it at the given name
};

void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }

class ImageNotAFile : public testing::TestWithParam<NotAFile> {};

// Where the second image should be stands something else: the run stops at
// once (a FIFO must not make it wait for a writer) and leaves no movie.
TEST_P(ImageNotAFile, StopsWithTheOpenMessage) {
  TempDir dir;
  WriteBytes(dir / "movie.avi", kEarlierMovie);
  WriteBytes(dir / "f000001.tga", image(1));
  GetParam().make(dir / "f000002.tga");
  // A good image behind the obstacle: a run that stepped over it would print another frame line
  // and fail the console comparison.
  WriteBytes(dir / "f000003.tga", image(3));
  // Taken after the obstacle is in place, so it is part of the listing that must come through
  // unchanged.
  const std::vector<std::string> before = dir.names();
  const RunResult run = RunInProcess({dir / "f000001", dir / "movie"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, WithDir("\nWriting Frame 0\nError opening {dir}/f000002.tga \n", dir.path()));
  EXPECT_EQ(ReadBytes(dir / "movie.avi"), kEarlierMovie);
  EXPECT_EQ(dir.names(), before);
}

// A missing second image would end the series normally; these names exist but cannot be read as
// images, so an error is expected. The link points at a folder, which checks that the target
// counts and not the link itself.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageNotAFile,
    testing::Values(NotAFile{"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }},
                    NotAFile{"socket", [](const std::string& p) { MakeSocket(p); }},
                    NotAFile{"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
                    NotAFile{"link_to_a_folder",
                             [](const std::string& p) { std::filesystem::create_directory_symlink("/", p); }}),
    CaseName());

struct DiskFull {
  std::string name;
  rlim_t fileSizeLimit;
  std::string console;
};

void PrintTo(const DiskFull& c, std::ostream* os) { *os << c.name; }

class FullDisk : public testing::TestWithParam<DiskFull> {};

// A file-size limit makes the writes really fail, as a full disk does.
TEST_P(FullDisk, StopsWithTheWriteErrorAndKeepsTheEarlierMovie) {
  TempDir dir;
  WriteBytes(dir / "movie.avi", kEarlierMovie);
  for (const std::string name : {"f000001.tga", "f000002.tga"}) {
    // Each frame is 320 x 3 x 240 = 230400 bytes, so the limits can be placed well inside a chosen
    // part of the movie.
    WriteBytes(dir / name, MakeTga(MakePicture(320, 240, 1)));
  }
  // The limit is set in the child alone; in process it would bind the test program too. It also
  // covers the file that captures the console, whose few short lines stay below the smaller limit.
  ProcessOptions limited;
  limited.fileSizeLimit = GetParam().fileSizeLimit;
  const RunResult run = RunProcess({REELJOIN_PROGRAM, dir / "f000001", dir / "movie"}, limited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, WithDir(GetParam().console, dir.path()));
  EXPECT_EQ(ReadBytes(dir / "movie.avi"), kEarlierMovie);
  // The written-out list shows that no partly written file remains beside the earlier movie.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"f000001.tga", "f000002.tga", "movie.avi"}));
}

// The complete movie is 461088 bytes; its frames end at 461048.
INSTANTIATE_TEST_SUITE_P(
    Limits, FullDisk,
    testing::Values(DiskFull{"in_the_first_frame", 1000, "\nWriting Frame 0\nError writing {dir}/movie.avi \n"},
                    DiskFull{"in_the_index", 461060,
                             "\nWriting Frame 0\nWriting Frame 1\nError writing {dir}/movie.avi \n"}),
    CaseName());

}  // namespace
}  // namespace reeljoin::test
