// The run around GNU parallel, with a stand-in parallel on PATH that leaves
// chosen traces: what reelrender says when parallel's job log or a job's
// output cannot be read, where a failed frame's log goes, and what is left
// when it cannot be written.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reelrender/frame_log.h"
#include "suite/job_count.h"
#include "test_support.h"

namespace reelrender {
namespace {

class StandInParallelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "bin");
    test::WriteText(dir_ / "a.pov", test::SceneText(0));
  }

  // Runs reelrender with `args` (on a.pov) with `script` as parallel.
  test::Output run_with_parallel(const std::string& script,
                                 std::vector<std::string> args = {"--size", "32x24", "a.pov"}) {
    test::WriteScript(dir_ / "bin/parallel", "#!/bin/sh\n" + script);
    return test::run({std::move(args), dir_.path(), {}, dir_ / "bin"});
  }

  test::TempDir dir_;
};

TEST_F(StandInParallelTest, AJobLogThatCannotBeReadIsSaid) {
  const test::Output output = run_with_parallel("exit 0\n");
  EXPECT_EQ(output.status, 1);
  const std::string said = "reelrender: cannot read GNU parallel's job log ";
  ASSERT_EQ(output.err.rfind(said, 0), 0u) << output.err;
  const std::size_t lineEnd = output.err.find('\n');
  EXPECT_TRUE(output.err.substr(0, lineEnd).ends_with("/joblog")) << output.err;
  EXPECT_EQ(output.err.substr(lineEnd + 1),
            "reelrender: 1 of 1 frame not rendered:\n"
            "  a.pov: not rendered\n"
            "reelrender: GNU parallel ended with status 0\n");
}

TEST_F(StandInParallelTest, AFailedJobWhoseOutputCannotBeReadKeepsNoLog) {
  test::WriteText(dir_ / "a.log", std::string(kLogHeading) + "a.pov\nthe log of an earlier failure");
  test::WriteText(dir_ / "a.reelrender.log", "a file of the user's");
  // Job 1 failed, and its output folder is not there.
  const test::Output output = run_with_parallel(
      "while [ $# -gt 0 ]; do case $1 in --joblog) log=$2; shift;; esac; shift; done\n"
      "printf 'Seq\\tHost\\tStarttime\\tJobRuntime\\tSend\\tReceive\\tExitval\\tSignal\\tCommand\\n"
      "1\\t:\\t0\\t0\\t0\\t0\\t1\\t0\\tsh\\n' > \"$log\"\n");
  EXPECT_EQ(output.status, 1);
  EXPECT_EQ(output.err,
            "reelrender: 1 of 1 frame not rendered:\n"
            "  a.pov: failed twice, see (its messages could not be read from GNU parallel's output)\n");
  EXPECT_FALSE(test::exists(dir_ / "a.log")) << "no log to be taken for this failure's";
  EXPECT_EQ(test::ReadText(dir_ / "a.reelrender.log"), "a file of the user's");
}

// Without --jobs, this machine renders four frames a core at once.
TEST_F(StandInParallelTest, WithoutJobsTheMachineRendersFourFramesACore) {
  const std::uint64_t needed =
      2ULL * suite::kRunsPerCore * suite::UsableCores() * (suite::kRunBytes + suite::kPixelBytes * 32 * 24);
  const std::optional<std::uint64_t> available = suite::AvailableMemory();
  if (!available || *available < needed) GTEST_SKIP() << "too little memory here for four runs a core";
  run_with_parallel("printf '%s\\n' \"$@\" > " + test::quoted(dir_ / "args") + "\n");
  const std::string args = test::ReadText(dir_ / "args");
  EXPECT_NE(args.find("\n--jobs\n" + std::to_string(suite::kRunsPerCore * suite::UsableCores()) + "\n"),
            std::string::npos)
      << args;
}

// parallel as it ends when job 1 failed twice: its output POV-Ray's messages.
const std::string kFailedJob =
    "while [ $# -gt 0 ]; do case $1 in --joblog) log=$2; shift;; --results) results=$2; shift;; esac; shift; done\n"
    "printf 'Seq\\tHost\\tStarttime\\tJobRuntime\\tSend\\tReceive\\tExitval\\tSignal\\tCommand\\n"
    "1\\t:\\t0\\t0\\t0\\t0\\t1\\t0\\tsh\\n' > \"$log\"\n"
    "job=$(dirname \"$results\")/1; mkdir -p \"$job\"\n"
    "head -c \"${MESSAGE_BYTES:-0}\" /dev/zero | tr '\\0' x > \"$job/stdout\"\n"
    "echo 'Parse Error' > \"$job/stderr\"\n";

// What is at a.log and a.reelrender.log before a.pov fails, and where its log
// goes: a file of the user's, a link or a folder is never written, moved or
// removed; a log of reelrender's is written over.
TEST_F(StandInParallelTest, TheLogGoesOnlyWhereNoFileOfTheUsersIs) {
  const std::string heading = std::string(kLogHeading) + "a.pov\n";
  const std::string log = heading + "Parse Error\n";
  struct Case {
    const char* what;
    std::vector<std::string> before;  // shell commands run in the folder
    const char* keptAs;               // the log's name in the summary
  };
  const std::vector<Case> cases = {
      {"nothing there", {}, "a.log"},
      {"an earlier log of reelrender's", {"printf '%s' " + test::quoted(heading + "old") + " > a.log"}, "a.log"},
      {"a file of the user's", {"echo mine > a.log"}, "a.reelrender.log"},
      {"a link to a file of the user's", {"echo mine > notes", "ln -s notes a.log"}, "a.reelrender.log"},
      {"a link to a log of reelrender's",
       {"printf '%s' " + test::quoted(heading + "old") + " > notes", "ln -s notes a.log"},
       "a.reelrender.log"},
      {"a link that leads nowhere", {"ln -s nowhere a.log"}, "a.reelrender.log"},
      {"a folder", {"mkdir a.log"}, "a.reelrender.log"},
      {"files of the user's at both names", {"echo mine > a.log", "echo mine > a.reelrender.log"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "w");
    std::filesystem::create_directories(dir_ / "w");
    test::WriteText(dir_ / "w/a.pov", test::SceneText(0));
    for (const std::string& command : c.before) {
      ASSERT_EQ(test::shell("cd " + test::quoted(dir_ / "w") + " && " + command), 0);
    }
    std::vector<std::string> untouched;  // every file of the user's, with its text
    for (const std::string& name : test::FilesBelow(dir_ / "w")) {
      if (test::ReadText(dir_ / ("w/" + name)).rfind(kLogHeading, 0) != 0) untouched.push_back(name);
    }
    std::vector<std::string> texts;
    for (const std::string& name : untouched) texts.push_back(test::ReadText(dir_ / ("w/" + name)));
    test::WriteScript(dir_ / "bin/parallel", "#!/bin/sh\n" + kFailedJob);
    const test::Output output = test::run({{"--size", "32x24", "w/a.pov"}, dir_.path(), {}, dir_ / "bin"});
    EXPECT_EQ(output.status, 1);
    for (std::size_t i = 0; i < untouched.size(); ++i) {
      EXPECT_EQ(test::ReadText(dir_ / ("w/" + untouched[i])), texts[i]) << untouched[i];
    }
    if (c.keptAs == nullptr) {
      EXPECT_EQ(output.err,
                "reelrender: 1 of 1 frame not rendered:\n"
                "  w/a.pov: failed twice, see (its log could not be written: w/a.log and w/a.reelrender.log are "
                "files of yours)\n");
      continue;
    }
    EXPECT_EQ(output.err,
              "reelrender: 1 of 1 frame not rendered:\n  w/a.pov: failed twice, see w/" + std::string(c.keptAs) + "\n");
    const std::string kept = dir_ / ("w/" + std::string(c.keptAs));
    EXPECT_FALSE(std::filesystem::is_symlink(kept));
    EXPECT_EQ(test::ReadText(kept), log);
    if (!c.before.empty() && c.before.back().rfind("ln -s", 0) == 0) {
      EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "w/a.log")) << "the link is still a link";
    }
  }
}

// On a full disk the log cannot be written: no empty or partial log is left
// (a file system of 64 KiB, filled, in a mount namespace of the test's own).
TEST_F(StandInParallelTest, ALogThatCannotBeWrittenIsNotLeft) {
  if (test::shell("unshare -rm true 2> /dev/null") != 0 && test::shell("unshare -m true 2> /dev/null") != 0) {
    GTEST_SKIP() << "unshare cannot make a mount namespace here, so no small file system for a full disk";
  }
  const std::string unshare = test::shell("unshare -rm true 2> /dev/null") == 0 ? "unshare -rm" : "unshare -m";
  std::filesystem::create_directories(dir_ / "full");
  test::WriteScript(dir_ / "bin/parallel", "#!/bin/sh\n" + kFailedJob);
  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs full || exit 99\n"
      "cp a.pov full/a.pov && (dd if=/dev/zero of=full/filler bs=4096 2> /dev/null; true)\n"
      "PATH=" +
      test::quoted(dir_ / "bin") + ":$PATH MESSAGE_BYTES=100000 " + test::quoted(REELRENDER_PROGRAM) +
      " --size 32x24 full/a.pov > out 2> err\n"
      "echo $? > status; ls -A full > files\n";
  ASSERT_EQ(test::shell("cd " + test::quoted(dir_.path()) + " && " + unshare + " sh -c " + test::quoted(script)), 0);
  EXPECT_EQ(test::ReadText(dir_ / "status"), "1\n");
  EXPECT_EQ(test::ReadText(dir_ / "err"),
            "reelrender: 1 of 1 frame not rendered:\n"
            "  full/a.pov: failed twice, see (its log could not be written to full/a.log: No space left on device)\n");
  EXPECT_EQ(test::ReadText(dir_ / "files"), "a.pov\nfiller\n") << "no log, empty or cut short";
}

// --order spread hands parallel the frames first, last, middle, quarters:
// the order of its input sources is the order jobs start in.
TEST_F(StandInParallelTest, SpreadOrderStartsTheFramesFirstLastMiddleThenQuarters) {
  const std::string copyImages =
      "while [ $# -gt 0 ]; do case $1 in --arg-file) case $2 in */image-names) tr '\\0' ' ' < \"$2\" > " +
      test::quoted(dir_ / "order") + ";; esac; shift;; esac; shift; done\n";
  for (const char* order : {"in-order", "spread"}) {
    run_with_parallel(copyImages, {"--size", "32x24", "--order", order, "--frames", "1-5", "a.pov"});
    EXPECT_EQ(test::ReadText(dir_ / "order"), order == std::string("spread") ? "a1.png a5.png a3.png a2.png a4.png "
                                                                             : "a1.png a2.png a3.png a4.png a5.png ");
  }
}

// A frame whose last try parallel ended by a signal once --timeout had
// passed is named as out of its time; one ended sooner failed as any other.
TEST_F(StandInParallelTest, AFrameThatRanOutOfItsTimeIsNamedSo) {
  struct Case {
    const char* runtime;
    const char* signal;
    const char* said;
  };
  for (const Case& c : {Case{"30.102", "15", "ran out of its 30 s (--timeout) on its last try"},
                        Case{"29.5", "9", "failed twice"}, Case{"31", "0", "failed twice"}}) {
    const test::Output timed = run_with_parallel(
        "while [ $# -gt 0 ]; do case $1 in --joblog) log=$2; shift;; esac; shift; done\n"
        "printf 'Seq\\tHost\\tStarttime\\tJobRuntime\\tSend\\tReceive\\tExitval\\tSignal\\tCommand\\n"
        "1\\t:\\t0\\t" +
            std::string(c.runtime) + "\\t0\\t0\\t-1\\t" + c.signal + "\\tsh\\n' > \"$log\"\n",
        {"--size", "32x24", "--timeout", "30", "a.pov"});
    EXPECT_EQ(timed.status, 1);
    EXPECT_EQ(timed.err, "reelrender: 1 of 1 frame not rendered:\n  a.pov: " + std::string(c.said) +
                             ", see (its messages could not be read from GNU parallel's output)\n")
        << c.runtime;
  }
}

}  // namespace
}  // namespace reelrender
