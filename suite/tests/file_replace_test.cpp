// A replacement stopped by a signal halfway: the temporary file is removed,
// the earlier file stays, and the process ends by the signal. (The replace
// rule itself is shown case by case through the programs that use it:
// keyvane's project save and reeljoin's movie.)
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "signal_stop.h"
#include "suite/file_replace.h"
#include "suite/paths.h"
#include "suite/testing/child_process.h"
#include "suite/testing/test_files.h"

namespace suite {
namespace {

using test_files::ReadFile;
using test_files::TempDir;
using testing::StopCase;

constexpr const char* kEarlier = "earlier";

class StoppedReplacementTest : public ::testing::TestWithParam<StopCase> {};

// A signal that was ignored stays ignored, and the replacement completes.
// The child tells the test when half the file is written and waits for the
// test's word, so the signal surely comes mid-write. Both temporary names
// in use are tried: beside the target and hidden in its folder.
TEST_P(StoppedReplacementTest, LeavesNoTemporaryFileAndTheEarlierFile) {
  const StopCase& c = GetParam();
  for (const TempTemplate tempTemplate : {TempTemplate{TempBesideTarget}, TempTemplate{[](const std::string& target) {
                                            return FolderOf(target) + ".hidden.XXXXXX";
                                          }}}) {
    TempDir dir;
    const std::string target = dir.Write("p.kvd", kEarlier);
    const std::string half(1 << 16, 'h');
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = test_process::StartInChild([&] {
      ::close(ready[0]);
      ::close(go[1]);
      if (c.ignored) std::signal(c.signal, SIG_IGN);
      FileReplacement file(target, tempTemplate);
      if (!file.Open()) return 2;
      if (std::fwrite(half.data(), 1, half.size(), file.Stream()) != half.size()) return 3;
      std::fflush(file.Stream());
      char word = 0;
      if (::write(ready[1], "x", 1) != 1 || ::read(go[0], &word, 1) != 1) return 4;
      return file.Commit() ? 0 : 5;
    });
    ASSERT_GE(child, 0);
    ::close(ready[1]);
    ::close(go[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the replacement did not reach its middle";
    EXPECT_EQ(test_files::ListFolder(dir.path()).size(), 2u) << "the temporary file is there while it runs";
    ASSERT_EQ(::kill(child, c.signal), 0);
    if (c.ignored) {
      EXPECT_EQ(::write(go[1], "x", 1), 1);
    }
    const int status = test_process::WaitForChild(child);
    ::close(ready[0]);
    ::close(go[1]);
    EXPECT_EQ(test_files::ListFolder(dir.path()), std::vector<std::string>{"p.kvd"});
    if (c.ignored) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(ReadFile(target), half);
    } else {
      EXPECT_EQ(status, 128 + c.signal) << "the process ends by the signal";
      EXPECT_EQ(ReadFile(target), kEarlier);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedReplacementTest, testing::StopCases(), testing::StopCaseName);

}  // namespace
}  // namespace suite
