// The movie replaces what stands at its name only by the replace rule, and a
// stopped run leaves nothing behind. The program runs as a subprocess, as
// user nobody when the tests run as root, so that permissions hold.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "suite/testing/replace_cases.h"
#include "test_support.h"

namespace reeljoin::test {
namespace {

namespace fs = std::filesystem;

const Bytes kEarlierMovie{'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'm', 'o', 'v', 'i', 'e'};

Bytes OneFrameMovie() { return ExpectedMovie(4, 2, {BottomUp(MakePicture(4, 2, 1))}); }

// What stands at one name of the scratch folder, links not followed.
struct Entry {
  mode_t mode = 0;  // type and permission bits
  uid_t owner = 0;
  std::string contents;  // a file's bytes, a link's target
  bool operator==(const Entry&) const = default;
};
using Tree = std::map<std::string, Entry>;

void PrintTo(const Entry& e, std::ostream* os) {
  *os << std::oct << e.mode << std::dec << " uid " << e.owner << " \"" << e.contents.substr(0, 40) << "\"";
}

Tree snapshot(const TempDir& dir) {
  Tree tree;
  for (const auto& item : fs::recursive_directory_iterator(dir.path())) {
    const std::string path = item.path().string();
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("lstat " + path);
    Entry entry{info.st_mode, info.st_uid, {}};
    if (S_ISREG(info.st_mode)) entry.contents = AsText(ReadBytes(path));
    if (S_ISLNK(info.st_mode)) entry.contents = fs::read_symlink(path).string();
    tree[path.substr(dir.path().size() + 1)] = entry;
  }
  return tree;
}

using suite::test_files::ReplaceCase;
using suite::test_files::ReplaceOutcome;

const std::string kDone = "\nWriting Frame 0\nDone";
const std::string kNotOpened = "\nError opening {avi} \n";
const std::string kNotWritten = "\nWriting Frame 0\nError writing {avi} \n";
// The movie is 288 bytes; its frame chunk ends at 272.
constexpr unsigned long kFullDisk = 100;

class Replace : public testing::TestWithParam<ReplaceCase> {};

// Afterwards everything in the folder stands as before, but for the one
// file the movie must have replaced or created.
TEST_P(Replace, FollowsTheReplaceRule) {
  const ReplaceCase& c = GetParam();
  const RunnerUser runner = FindRunnerUser();
  if (!c.keptByRoot.empty() && !runner.otherUserExists) {
    GTEST_SKIP() << "needs root, to give a file to another user than the one the program runs as";
  }
  TempDir dir;
  WriteBytes(dir / "f000001.tga", MakeTga(MakePicture(4, 2, 1)));
  c.prepare(dir.path());
  // The folder and all in it belong to the runner, but for another user's file.
  for (const std::string& path : std::vector<std::string>{dir.path(), dir / "f000001.tga"}) {
    ASSERT_EQ(::chown(path.c_str(), runner.uid, runner.gid), 0);
  }
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  for (const auto& item : fs::recursive_directory_iterator(dir.path())) {
    const std::string relative = item.path().string().substr(dir.path().size() + 1);
    if (relative == c.keptByRoot) continue;
    ASSERT_EQ(::lchown(item.path().c_str(), runner.uid, runner.gid), 0) << relative;
  }
  Tree expected = snapshot(dir);
  if (!c.written.empty()) expected[c.written] = {S_IFREG | c.writtenMode, runner.uid, AsText(OneFrameMovie())};

  ProcessOptions options;
  options.asRunner = true;
  options.umask = suite::test_files::kReplaceUmask;
  if (c.fileSizeLimit != 0) options.fileSizeLimit = c.fileSizeLimit;
  const std::string avi = dir / c.given;
  const std::string movie = avi.substr(0, avi.size() - 4);  // reeljoin adds ".avi"
  const RunResult run = RunProcess({REELJOIN_PROGRAM, dir / "f000001", movie}, options);

  EXPECT_EQ(run.status, c.outcome == ReplaceOutcome::kReplaced ? 0 : 1) << run.err;
  std::string console = c.outcome == ReplaceOutcome::kReplaced    ? kDone
                        : c.outcome == ReplaceOutcome::kNotOpened ? kNotOpened
                                                                  : kNotWritten;
  if (const std::size_t at = console.find("{avi}"); at != std::string::npos) console.replace(at, 5, avi);
  EXPECT_EQ(run.out, console);
  const Tree after = snapshot(dir);
  EXPECT_EQ(after, expected);
  ::chmod((dir / "shut").c_str(), 0755);  // so that the scratch folder can be removed
}

INSTANTIATE_TEST_SUITE_P(Cases, Replace, testing::ValuesIn(suite::test_files::ReplaceCases("movie.avi", kFullDisk)),
                         CaseName());

struct StopCase {
  std::string name;
  int signal;
  bool ignored;                    // inherited as ignored, as under nohup: the run goes on
  std::string extension = ".tga";  // ".png": a PNG series, decoded on worker threads
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StoppedRun : public testing::TestWithParam<StopCase> {};

// A long series whose progress lines fill the one-page pipe of standard
// output: once the first of them arrive the run is under way, and it cannot
// end before the test reads the rest, so the signal surely comes mid-run.
TEST_P(StoppedRun, LeavesNoTemporaryFileAndTheEarlierMovie) {
  constexpr int kFrames = 3000;
  TempDir dir;
  const std::string& extension = GetParam().extension;
  WriteBytes(dir / ("f000001" + extension),
             extension == ".png" ? MakePng(MakePicture(4, 2, 1)) : MakeTga(MakePicture(4, 2, 1)));
  std::vector<std::string> names{"f000001" + extension, "movie.avi"};
  for (int k = 2; k <= kFrames; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06d%s", k, extension.c_str());
    fs::create_hard_link(dir / ("f000001" + extension), dir / name);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  WriteBytes(dir / "movie.avi", kEarlierMovie);

  ProcessOptions options;
  if (GetParam().ignored) options.ignoredSignals = {GetParam().signal};
  StartedProcess child = StartProcess({REELJOIN_PROGRAM, dir / "f000001", dir / "movie"}, options);
  char first[64];
  ASSERT_GT(::read(child.out, first, sizeof first), 0);
  ASSERT_EQ(::kill(child.pid, GetParam().signal), 0);
  std::string rest;
  if (GetParam().ignored) {
    for (ssize_t got; (got = ::read(child.out, first, sizeof first)) > 0;) rest.append(first, got);
  }
  const int status = WaitProcess(child);

  EXPECT_EQ(dir.names(), names);
  if (GetParam().ignored) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(rest.ends_with("\nWriting Frame 2999\nDone")) << rest.substr(rest.size() - 40);
    EXPECT_EQ(U32At(ReadBytes(dir / "movie.avi"), 48), std::uint32_t{kFrames});  // dwTotalFrames
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << status;
    EXPECT_EQ(ReadBytes(dir / "movie.avi"), kEarlierMovie);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         testing::Values(StopCase{"interrupt", SIGINT, false}, StopCase{"terminate", SIGTERM, false},
                                         StopCase{"hangup", SIGHUP, false},
                                         StopCase{"hangup_under_nohup", SIGHUP, true},
                                         StopCase{"interrupt_png", SIGINT, false, ".png"},
                                         StopCase{"terminate_png", SIGTERM, false, ".png"},
                                         StopCase{"hangup_under_nohup_png", SIGHUP, true, ".png"}),
                         CaseName());

}  // namespace
}  // namespace reeljoin::test
