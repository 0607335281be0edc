// The run around GNU parallel, with a stand-in parallel on PATH that leaves
// chosen traces: what reelrender says when parallel's job log or a job's
// output cannot be read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace reelrender {
namespace {

class StandInParallelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "bin");
    test::write_text(dir_ / "a.pov", test::scene_text(0));
  }

  // Runs reelrender on a.pov with `script` as parallel.
  test::Output run_with_parallel(const std::string& script) {
    test::write_script(dir_ / "bin/parallel", "#!/bin/sh\n" + script);
    return test::run({{"--size", "32x24", "a.pov"}, dir_.path(), {}, dir_ / "bin"});
  }

  test::TempDir dir_;
};

TEST_F(StandInParallelTest, AJobLogThatCannotBeReadIsSaid) {
  const test::Output output = run_with_parallel("exit 0\n");
  EXPECT_EQ(output.status, 1);
  const std::string said = "reelrender: cannot read GNU parallel's job log ";
  ASSERT_EQ(output.err.rfind(said, 0), 0u) << output.err;
  const std::size_t line_end = output.err.find('\n');
  EXPECT_TRUE(output.err.substr(0, line_end).ends_with("/joblog")) << output.err;
  EXPECT_EQ(output.err.substr(line_end + 1),
            "reelrender: 1 of 1 frame not rendered:\n"
            "  a.pov: not rendered\n"
            "reelrender: GNU parallel ended with status 0\n");
}

TEST_F(StandInParallelTest, AFailedJobWhoseOutputCannotBeReadKeepsNoLog) {
  test::write_text(dir_ / "a.log", "the log of an earlier failure");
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
}

}  // namespace
}  // namespace reelrender
