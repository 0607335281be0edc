// The signals a stopped write is tested with, for the file replacement and
// the series frames alike.
#pragma once

#include <csignal>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace suite::testing {

struct StopCase {
  std::string name;
  int signal;
  bool ignored;  // inherited as ignored, as under nohup: the write goes on
};

inline void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

inline auto StopCases() {
  return ::testing::Values(StopCase{"interrupt", SIGINT, false}, StopCase{"terminate", SIGTERM, false},
                           StopCase{"hangup", SIGHUP, false}, StopCase{"hangup_under_nohup", SIGHUP, true});
}

inline std::string StopCaseName(const ::testing::TestParamInfo<StopCase>& tested) { return tested.param.name; }

}  // namespace suite::testing
