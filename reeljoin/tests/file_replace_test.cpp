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

#include "test_support.h"

namespace reeljoin::test {
namespace {

namespace fs = std::filesystem;

const Bytes kEarlierMovie{'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'm', 'o', 'v', 'i', 'e'};
constexpr mode_t kUmask = 027;

Bytes one_frame_movie() { return expected_movie(4, 2, {bottom_up(make_picture(4, 2, 1))}); }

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
    if (S_ISREG(info.st_mode)) entry.contents = as_text(read_bytes(path));
    if (S_ISLNK(info.st_mode)) entry.contents = fs::read_symlink(path).string();
    tree[path.substr(dir.path().size() + 1)] = entry;
  }
  return tree;
}

void write_file(const std::string& path, mode_t mode) {
  write_bytes(path, kEarlierMovie);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

struct ReplaceCase {
  std::string name;
  std::function<void(const TempDir&)> prepare;  // what stands at the movie's name
  std::string movie_arg = "movie";              // below the scratch folder, without ".avi"
  int status = 0;
  std::string console;                          // "{avi}": the movie's name as given
  std::string written;                          // where the new movie must stand, or none
  mode_t written_mode = 0;
  std::string kept_by_root;                     // left to root: another user's file
  std::optional<rlim_t> file_size_limit;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

const std::string kDone = "\nWriting Frame 0\nDone";
const std::string kNotOpened = "\nError opening {avi} \n";
const std::string kNotWritten = "\nWriting Frame 0\nError writing {avi} \n";

std::vector<ReplaceCase> replace_cases() {
  using Prepare = std::function<void(const TempDir&)>;
  const auto file = [](mode_t mode) { return [mode](const TempDir& d) { write_file(d / "movie.avi", mode); }; };
  // A complete run that leaves the movie at `written` with `mode`.
  const auto replaced = [](std::string name, Prepare prepare, std::string written, mode_t mode) {
    ReplaceCase c;
    c.name = std::move(name);
    c.prepare = std::move(prepare);
    c.console = kDone;
    c.written = std::move(written);
    c.written_mode = mode;
    return c;
  };
  // A stop with `console` that leaves everything as it was.
  const auto stopped = [](std::string name, Prepare prepare, std::string console = kNotOpened) {
    ReplaceCase c;
    c.name = std::move(name);
    c.prepare = std::move(prepare);
    c.status = 1;
    c.console = std::move(console);
    return c;
  };
  ReplaceCase another_users_file = stopped("another_users_file", file(0644));
  another_users_file.kept_by_root = "movie.avi";
  ReplaceCase read_only_folder = stopped("read_only_folder", [](const TempDir& d) {
    fs::create_directory(d / "shut");
    write_file(d / "shut/movie.avi", 0666);
    ::chmod((d / "shut").c_str(), 0555);
  });
  read_only_folder.movie_arg = "shut/movie";
  // The movie is 288 bytes; its frame chunk ends at 272.
  ReplaceCase full_disk = stopped("full_disk", file(0644), kNotWritten);
  full_disk.file_size_limit = 100;
  return {
      replaced("new_file", [](const TempDir&) {}, "movie.avi", 0640),
      replaced("existing_file", file(0606), "movie.avi", 0606),
      stopped("read_only_file", file(0444)),
      another_users_file,
      read_only_folder,
      replaced("link",
               [](const TempDir& d) {
                 fs::create_directory(d / "takes");
                 write_file(d / "takes/final.avi", 0660);
                 fs::create_symlink("takes/final.avi", d / "movie.avi");
               },
               "takes/final.avi", 0660),
      replaced("link_to_a_missing_file",
               [](const TempDir& d) {
                 fs::create_directory(d / "takes");
                 fs::create_symlink("takes/final.avi", d / "movie.avi");
               },
               "takes/final.avi", 0640),
      replaced("link_to_a_link",
               [](const TempDir& d) {
                 fs::create_directory(d / "takes");
                 write_file(d / "takes/final.avi", 0600);
                 fs::create_symlink("final.avi", d / "takes/latest.avi");
                 fs::create_symlink(d / "takes/latest.avi", d / "movie.avi");
               },
               "takes/final.avi", 0600),
      stopped("link_loop", [](const TempDir& d) { fs::create_symlink("movie.avi", d / "movie.avi"); }),
      stopped("folder",
              [](const TempDir& d) {
                fs::create_directory(d / "movie.avi");
                write_file(d / "movie.avi/inside", 0644);
              }),
      stopped("fifo", [](const TempDir& d) { ASSERT_EQ(::mkfifo((d / "movie.avi").c_str(), 0666), 0); }),
      stopped("socket", [](const TempDir& d) { make_socket(d / "movie.avi"); }),
      replaced("character_device", [](const TempDir& d) { fs::create_symlink("/dev/null", d / "movie.avi"); }, "",
               0),
      stopped("full_character_device",
              [](const TempDir& d) { fs::create_symlink("/dev/full", d / "movie.avi"); }, kNotWritten),
      full_disk,
  };
}

class Replace : public testing::TestWithParam<ReplaceCase> {};

// Afterwards everything in the folder stands as before, but for the one
// file the movie must have replaced or created.
TEST_P(Replace, FollowsTheReplaceRule) {
  const ReplaceCase& c = GetParam();
  const RunnerUser runner = runner_user();
  if (!c.kept_by_root.empty() && !runner.other_user_exists) {
    GTEST_SKIP() << "needs root, to give a file to another user than the one the program runs as";
  }
  TempDir dir;
  write_bytes(dir / "f000001.tga", make_tga(make_picture(4, 2, 1)));
  c.prepare(dir);
  // The folder and all in it belong to the runner, but for another user's file.
  for (const std::string& path : std::vector<std::string>{dir.path(), dir / "f000001.tga"}) {
    ASSERT_EQ(::chown(path.c_str(), runner.uid, runner.gid), 0);
  }
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  for (const auto& item : fs::recursive_directory_iterator(dir.path())) {
    const std::string relative = item.path().string().substr(dir.path().size() + 1);
    if (relative == c.kept_by_root) continue;
    ASSERT_EQ(::lchown(item.path().c_str(), runner.uid, runner.gid), 0) << relative;
  }
  Tree expected = snapshot(dir);
  if (!c.written.empty()) expected[c.written] = {S_IFREG | c.written_mode, runner.uid, as_text(one_frame_movie())};

  ProcessOptions options;
  options.as_runner = true;
  options.umask = kUmask;
  options.file_size_limit = c.file_size_limit;
  const std::string avi = dir / (c.movie_arg + ".avi");
  const RunResult run = run_process({REELJOIN_PROGRAM, dir / "f000001", dir / c.movie_arg}, options);

  EXPECT_EQ(run.status, c.status) << run.err;
  std::string console = c.console;
  if (const std::size_t at = console.find("{avi}"); at != std::string::npos) console.replace(at, 5, avi);
  EXPECT_EQ(run.out, console);
  const Tree after = snapshot(dir);
  EXPECT_EQ(after, expected);
  ::chmod((dir / "shut").c_str(), 0755);  // so that the scratch folder can be removed
}

INSTANTIATE_TEST_SUITE_P(Cases, Replace, testing::ValuesIn(replace_cases()), CaseName());

struct StopCase {
  std::string name;
  int signal;
  bool ignored;  // inherited as ignored, as under nohup: the run goes on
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
  write_bytes(dir / ("f000001" + extension),
              extension == ".png" ? make_png(make_picture(4, 2, 1)) : make_tga(make_picture(4, 2, 1)));
  std::vector<std::string> names{"f000001" + extension, "movie.avi"};
  for (int k = 2; k <= kFrames; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06d%s", k, extension.c_str());
    fs::create_hard_link(dir / ("f000001" + extension), dir / name);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  write_bytes(dir / "movie.avi", kEarlierMovie);

  ProcessOptions options;
  if (GetParam().ignored) options.ignored_signals = {GetParam().signal};
  StartedProcess child = start_process({REELJOIN_PROGRAM, dir / "f000001", dir / "movie"}, options);
  char first[64];
  ASSERT_GT(::read(child.out, first, sizeof first), 0);
  ASSERT_EQ(::kill(child.pid, GetParam().signal), 0);
  std::string rest;
  if (GetParam().ignored) {
    for (ssize_t got; (got = ::read(child.out, first, sizeof first)) > 0;) rest.append(first, got);
  }
  const int status = wait_process(child);

  EXPECT_EQ(dir.names(), names);
  if (GetParam().ignored) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(rest.ends_with("\nWriting Frame 2999\nDone")) << rest.substr(rest.size() - 40);
    EXPECT_EQ(u32_at(read_bytes(dir / "movie.avi"), 48), std::uint32_t{kFrames});  // dwTotalFrames
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << status;
    EXPECT_EQ(read_bytes(dir / "movie.avi"), kEarlierMovie);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         testing::Values(StopCase{"interrupt", SIGINT, false},
                                         StopCase{"terminate", SIGTERM, false},
                                         StopCase{"hangup", SIGHUP, false},
                                         StopCase{"hangup_under_nohup", SIGHUP, true},
                                         StopCase{"interrupt_png", SIGINT, false, ".png"},
                                         StopCase{"terminate_png", SIGTERM, false, ".png"},
                                         StopCase{"hangup_under_nohup_png", SIGHUP, true, ".png"}),
                         CaseName());

}  // namespace
}  // namespace reeljoin::test
