#include <gtest/gtest.h>

#include <string>

#include "suite/series_name.h"

namespace {

struct Step {
  std::string name;
  std::string next;
};

const std::string kNines(300, '9');

TEST(NextSeriesName, StepsTheLastDigitRunOfTheFileName) {
  const Step steps[] = {
      {"anim000001", "anim000002"},
      {"anim000009", "anim000010"},
      {"myfiles00001", "myfiles00002"},
      {"anim999999", "anim1000000"},
      {"take2_000007", "take2_000008"},
      {"anim000001b", "anim000002b"},
      {"out3/anim000001", "out3/anim000002"},
      {"shot01", "shot02"},
      {"shot9", "shot10"},
      {"000999", "001000"},
      {"myanim", "myanim000001"},
      // Digits in the folders are never stepped, whether or not the file
      // name has digits of its own.
      {"renders/2026/shot000001", "renders/2026/shot000002"},
      {"renders/2026/shot", "renders/2026/shot000001"},
      {"/tmp/r9/", "/tmp/r9/000001"},
      // Runs far beyond any integer type, names far beyond any fixed buffer.
      {"f" + kNines, "f1" + std::string(300, '0')},
      {"f" + std::string(100, '0') + "41" + std::string(50, '9') + ".x",
       "f" + std::string(100, '0') + "42" + std::string(50, '0') + ".x"},
      {std::string(400, 'a') + "000001", std::string(400, 'a') + "000002"},
  };
  for (const Step& step : steps) {
    std::string name = step.name;
    suite::NextSeriesName(name);
    EXPECT_EQ(name, step.next) << "after " << step.name;
  }
}

}  // namespace
