// Movies past the RIFF part limit: the plan of their parts, and the file read
// back chunk by chunk as an OpenDML reader walks it. The limit is lowered
// through run_internal.h so that a few small frames make several parts.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "reeljoin/avi_writer.h"
#include "run_internal.h"
#include "test_support.h"

namespace reeljoin::test {
namespace {

struct PlanCase {
  std::string name;
  std::uint64_t frame_size;
  std::uint32_t frames;
  std::uint64_t partLimit;
  std::optional<MoviePlan> plan;  // none: refused
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Plans : public testing::TestWithParam<PlanCase> {};

TEST_P(Plans, PutAsManyFramesInEachPartAsFit) {
  const PlanCase& c = GetParam();
  const std::optional<MoviePlan> plan = PlanMovie(c.frame_size, c.frames, c.partLimit);
  ASSERT_EQ(plan.has_value(), c.plan.has_value());
  if (!plan) return;
  EXPECT_EQ(plan->frame_size, c.frame_size);
  EXPECT_EQ(plan->frames, c.frames);
  EXPECT_EQ(plan->extended, c.plan->extended);
  EXPECT_EQ(plan->parts, c.plan->parts);
  EXPECT_EQ(plan->firstPartFrames, c.plan->firstPartFrames);
  if (plan->extended) {
    EXPECT_EQ(plan->laterPartFrames, c.plan->laterPartFrames);
  }
  EXPECT_EQ(plan->headerSize, c.plan->headerSize);
}

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
constexpr std::uint64_t kHd = 5760 * 1080;  // a 1920 x 1080 frame

MoviePlan plain(std::uint32_t frames) { return MoviePlan{0, 0, false, 1, frames, 0, 232}; }
MoviePlan extended(std::uint32_t parts, std::uint32_t first, std::uint32_t later) {
  return MoviePlan{0, 0, true, parts, first, later, 532 + 16ULL * parts};
}

// A plain movie is 240 + N x (F + 24) bytes long. An extended one's first
// part holds its header (532 + 16 per part), its ix00 (32 + 8 a frame) and
// idx1 (8 + 16 a frame); a later part 24 bytes of start and its ix00.
INSTANTIATE_TEST_SUITE_P(Cases, Plans,
                         testing::Values(PlanCase{"fits_exactly", 24, 10, 240 + 10 * 48, plain(10)},
                                         // 719 bytes: a later part holds (719 - 56) / (24 + 16) = 16 frames;
                                         // the first, with a header for two parts, (719 - 564 - 40) / (24 + 32) = 2.
                                         PlanCase{"one_byte_over", 24, 10, 240 + 10 * 48 - 1, extended(2, 2, 16)},
                                         // 1000 bytes: 23 frames in a later part. With a header for one part
                                         // the first would hold 7, leaving 53 for three more parts; with a
                                         // header for four it holds 6, and 54 still take three.
                                         PlanCase{"parts_of_a_thousand", 24, 60, 1000, extended(4, 6, 23)},
                                         // A frame larger than a part: one frame in each.
                                         PlanCase{"frames_larger_than_a_part", 5000, 3, 1000, extended(3, 1, 1)},
                                         PlanCase{"one_frame_past_the_limit", 24, 1, 100, extended(1, 1, 1)},
                                         PlanCase{"hd_within_a_gib", kHd, 172, kGiB, plain(172)},
                                         PlanCase{"hd_past_a_gib", kHd, 173, kGiB, extended(2, 172, 172)},
                                         PlanCase{"hd_hour", kHd, 107892, kGiB, extended(628, 172, 172)},
                                         // Frames of 2 GiB or more cannot be counted in ix00: plain up to 4 GiB.
                                         PlanCase{"two_gib_frame", std::uint64_t{1} << 31, 1, kGiB, plain(1)},
                                         PlanCase{"two_two_gib_frames", std::uint64_t{1} << 31, 2, kGiB, std::nullopt},
                                         PlanCase{"largest_indexed_frames", 0x7FFFFFFF, 3, kGiB, extended(3, 1, 1)},
                                         PlanCase{"frame_past_4_gib", std::uint64_t{1} << 32, 1, kGiB, std::nullopt}),
                         CaseName());

// The movie read back: every chunk where the sizes say, as a reader walks it.
class MovieReader {
 public:
  explicit MovieReader(Bytes movie) : movie_(std::move(movie)) {}
  const Bytes& bytes() const { return movie_; }
  std::uint32_t u32(std::uint64_t at) const { return U32At(movie_, at); }
  std::uint64_t u64(std::uint64_t at) const { return u32(at) | (std::uint64_t{u32(at + 4)} << 32); }
  std::uint16_t u16(std::uint64_t at) const {
    return static_cast<std::uint16_t>(movie_.at(at) | (movie_.at(at + 1) << 8));
  }
  std::string code(std::uint64_t at) const { return FourccAt(movie_, at); }
  Bytes slice(std::uint64_t at, std::uint64_t size) const {
    if (at + size > movie_.size()) return {};
    return Bytes(movie_.begin() + static_cast<std::ptrdiff_t>(at),
                 movie_.begin() + static_cast<std::ptrdiff_t>(at + size));
  }

  // The chunks and lists inside [from, to): code (a list by its type, as
  // "LIST:movi") to the offset of its header; repeated codes get "#2", "#3".
  std::map<std::string, std::uint64_t> children(std::uint64_t from, std::uint64_t to) const {
    std::map<std::string, std::uint64_t> found;
    std::map<std::string, int> seen;
    for (std::uint64_t at = from; at + 8 <= to;) {
      std::string name = code(at);
      if (name == "LIST" || name == "RIFF") name += ":" + code(at + 8);
      if (++seen[name] > 1) name += "#" + std::to_string(seen[name]);
      found[name] = at;
      at += 8 + u32(at + 4) + (u32(at + 4) & 1);
    }
    return found;
  }

 private:
  Bytes movie_;
};

struct Picture4x2 {
  Bytes frame;
  Bytes tga;
};

Picture4x2 image(int k) {
  const Picture picture = MakePicture(4, 2, k);
  return {BottomUp(picture), MakeTga(picture)};
}

// Joins `count` images of 4 x 2 pixels (frames of 24 bytes) with the part
// limit lowered, and answers the movie.
Bytes JoinParts(const TempDir& dir, int count, std::uint64_t partLimit, std::vector<std::string> options = {}) {
  for (int k = 1; k <= count; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06d.tga", k);
    WriteBytes(dir / name, image(k).tga);
  }
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* console = ::open_memstream(&buffer, &size);
  options.push_back(dir / "f000001");
  options.push_back(dir / "movie");
  const int status = RunWithPartLimit(options, console, partLimit);
  std::fclose(console);
  const std::string out(buffer, size);
  std::free(buffer);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.substr(out.size() - 5), "\nDone");
  return ReadBytes(dir / "movie.avi");
}

struct PartsCase {
  std::string name;
  int images;
  std::uint64_t partLimit;
  std::vector<std::string> options;
  std::uint32_t frames;  // joined
  std::vector<std::uint32_t> partFrames;
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class Parts : public testing::TestWithParam<PartsCase> {};

// The movie as an OpenDML reader sees it: RIFF parts within the limit that
// cover the file, the extended headers, the super index pointing at each
// part's standard index, every frame where its index says and in order, and
// the first part's idx1 for readers that know no more.
TEST_P(Parts, AreReadAsOpenDmlDescribesThem) {
  const PartsCase& c = GetParam();
  TempDir dir;
  const MovieReader movie(JoinParts(dir, c.images, c.partLimit, c.options));
  const Bytes& bytes = movie.bytes();
  const std::uint32_t f = 24;
  std::vector<Bytes> frames;
  for (std::uint32_t k = 1; k <= c.frames; ++k) frames.push_back(image(static_cast<int>(k)).frame);

  // The parts: RIFF "AVI " then RIFF "AVIX", covering the file exactly.
  std::vector<std::uint64_t> parts;
  for (std::uint64_t at = 0; at < bytes.size(); at += 8 + movie.u32(at + 4)) {
    ASSERT_EQ(movie.code(at), "RIFF") << "at " << at;
    EXPECT_EQ(movie.code(at + 8), parts.empty() ? "AVI " : "AVIX");
    EXPECT_LE(8 + movie.u32(at + 4), c.partLimit) << "part " << parts.size();
    parts.push_back(at);
  }
  ASSERT_EQ(parts.size(), c.partFrames.size());
  EXPECT_EQ(8 + movie.u32(parts.back() + 4) + parts.back(), bytes.size());

  // The header list of the first part.
  const auto top = movie.children(12, 8 + movie.u32(4));
  ASSERT_TRUE(top.count("LIST:hdrl") && top.count("LIST:movi") && top.count("idx1"));
  const std::uint64_t hdrl = top.at("LIST:hdrl");
  const auto header = movie.children(hdrl + 12, hdrl + 8 + movie.u32(hdrl + 4));
  ASSERT_TRUE(header.count("avih") && header.count("LIST:strl") && header.count("LIST:odml"));
  EXPECT_EQ(movie.u32(header.at("avih") + 8 + 16), c.partFrames[0]) << "avih: frames of the first RIFF";
  const std::uint64_t odml = header.at("LIST:odml");
  EXPECT_EQ(movie.code(odml + 12), "dmlh");
  EXPECT_EQ(movie.u32(odml + 16), 248U);
  EXPECT_EQ(movie.u32(odml + 20), c.frames) << "dmlh: frames of the movie";
  const std::uint64_t strl = header.at("LIST:strl");
  const auto stream = movie.children(strl + 12, strl + 8 + movie.u32(strl + 4));
  ASSERT_TRUE(stream.count("strh") && stream.count("strf") && stream.count("indx"));
  EXPECT_EQ(movie.u32(stream.at("strh") + 8 + 32), c.frames) << "strh: length of the stream";

  // The super index: one entry in use per part, each at that part's ix00.
  const std::uint64_t indx = stream.at("indx");
  EXPECT_EQ(movie.u16(indx + 8), 4) << "wLongsPerEntry";
  EXPECT_EQ(movie.bytes().at(indx + 10), 0) << "bIndexSubType";
  EXPECT_EQ(movie.bytes().at(indx + 11), 0) << "bIndexType: index of indexes";
  ASSERT_EQ(movie.u32(indx + 12), parts.size()) << "nEntriesInUse";
  EXPECT_EQ(movie.code(indx + 16), "00db");
  EXPECT_GE(movie.u32(indx + 4), 24 + 16 * parts.size());

  std::uint32_t frame = 0;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    SCOPED_TRACE("part " + std::to_string(p));
    const std::uint64_t entry = indx + 32 + 16 * p;
    const std::uint64_t ix = movie.u64(entry);
    const auto part = movie.children(parts[p] + 12, parts[p] + 8 + movie.u32(parts[p] + 4));
    ASSERT_TRUE(part.count("LIST:movi"));
    const std::uint64_t movi = part.at("LIST:movi");
    const auto chunks = movie.children(movi + 12, movi + 8 + movie.u32(movi + 4));
    ASSERT_TRUE(chunks.count("ix00"));
    EXPECT_EQ(ix, chunks.at("ix00")) << "the super index points at the part's ix00";
    EXPECT_EQ(movie.u32(entry + 8), 8 + movie.u32(ix + 4)) << "dwSize: the whole ix00 chunk";
    EXPECT_EQ(movie.u32(entry + 12), c.partFrames[p]) << "dwDuration";

    EXPECT_EQ(movie.u16(ix + 8), 2) << "wLongsPerEntry";
    EXPECT_EQ(movie.bytes().at(ix + 11), 1) << "bIndexType: index of chunks";
    ASSERT_EQ(movie.u32(ix + 12), c.partFrames[p]) << "nEntriesInUse";
    EXPECT_EQ(movie.code(ix + 16), "00db");
    const std::uint64_t base = movie.u64(ix + 20);
    EXPECT_EQ(base, movi + 8) << "qwBaseOffset: the movie list's 'movi'";
    for (std::uint32_t k = 0; k < c.partFrames[p]; ++k, ++frame) {
      const std::uint64_t data = base + movie.u32(ix + 32 + 8 * k);
      EXPECT_EQ(movie.u32(ix + 32 + 8 * k + 4), f) << "a key frame of F bytes";
      EXPECT_EQ(movie.code(data - 8), "00db");
      EXPECT_EQ(movie.u32(data - 4), f);
      EXPECT_EQ(movie.slice(data, f), frames.at(frame)) << "frame " << frame;
    }
  }
  EXPECT_EQ(frame, c.frames);

  // idx1 of the first part: its frames, offsets from its "movi".
  const std::uint64_t idx1 = top.at("idx1");
  ASSERT_EQ(movie.u32(idx1 + 4), 16 * c.partFrames[0]);
  const std::uint64_t movi = top.at("LIST:movi") + 8;
  for (std::uint32_t k = 0; k < c.partFrames[0]; ++k) {
    EXPECT_EQ(movie.code(idx1 + 8 + 16 * k), "00db");
    EXPECT_EQ(movie.u32(idx1 + 8 + 16 * k + 4), 0x10U);
    EXPECT_EQ(movie.slice(movi + movie.u32(idx1 + 8 + 16 * k + 8) + 8, f), frames.at(k)) << "idx1 entry " << k;
  }
}

// 1000 bytes: 23 frames in each later part; the first holds 7 with a header
// for up to two parts, 6 with one for three or four (see Plans).
INSTANTIATE_TEST_SUITE_P(Cases, Parts,
                         testing::Values(PartsCase{"four_parts", 60, 1000, {}, 60, {6, 23, 23, 8}},
                                         PartsCase{"last_part_full", 52, 1000, {}, 52, {6, 23, 23}},
                                         PartsCase{"two_in_the_last", 31, 1000, {}, 31, {6, 23, 2}},
                                         PartsCase{"frames_caps_the_plan", 60, 1000, {"--frames", "30"}, 30, {7, 23}},
                                         PartsCase{
                                             "frames_caps_within_a_part", 60, 1000, {"--frames", "29"}, 29, {7, 22}}),
                         CaseName());

// Within the limit a movie is the plain movie it has always been.
TEST(PlainMovie, WhenTheMovieFitsTheLimit) {
  TempDir dir;
  const Bytes movie = JoinParts(dir, 10, 240 + 10 * 48);
  std::vector<Bytes> frames;
  for (int k = 1; k <= 10; ++k) frames.push_back(image(k).frame);
  EXPECT_EQ(movie, ExpectedMovie(4, 2, frames));
}

struct FullDiskCase {
  std::string name;
  rlim_t fileSizeLimit;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class PartsOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

// A file-size limit makes the writes really fail, as a full disk does: in
// every part of the movie the run stops with the write error, and the
// earlier movie stays as it was with nothing left beside it.
TEST_P(PartsOnAFullDisk, StopWithTheWriteError) {
  TempDir dir;
  TempDir consoleDir;
  const Bytes earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  WriteBytes(dir / "movie.avi", earlier);
  std::vector<std::string> names{"movie.avi"};
  for (int k = 1; k <= 31; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06d.tga", k);
    WriteBytes(dir / name, image(k).tga);
    names.push_back(name);
  }
  const std::string consoleName = consoleDir / "console";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::FILE* console = std::fopen(consoleName.c_str(), "w");
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{GetParam().fileSizeLimit, GetParam().fileSizeLimit};
    if (console == nullptr || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    const int status = RunWithPartLimit({dir / "f000001", dir / "movie"}, console, 1000);
    std::fclose(console);
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string console = AsText(ReadBytes(consoleName));
  const std::string error = "\nError writing " + dir / "movie.avi" + " \n";
  EXPECT_EQ(console.substr(console.size() - std::min(console.size(), error.size())), error) << console;
  EXPECT_EQ(ReadBytes(dir / "movie.avi"), earlier);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(dir.names(), names);
}

// 31 frames in parts of 1000 bytes, 6, 23 and 2 frames: the first part ends
// at 956 (frames to 772, ix00 to 852, idx1), the second starts there and
// holds its frames from 980 to 1716 and its ix00 to 1932, the third its
// frames from 1956 to 2020 and its ix00 to 2068.
INSTANTIATE_TEST_SUITE_P(Limits, PartsOnAFullDisk,
                         testing::Values(FullDiskCase{"in_the_first_frames", 700}, FullDiskCase{"in_idx1", 900},
                                         FullDiskCase{"in_a_part_start", 970}, FullDiskCase{"in_a_later_ix00", 1800},
                                         FullDiskCase{"in_the_last_ix00", 2050}),
                         CaseName());

}  // namespace
}  // namespace reeljoin::test
