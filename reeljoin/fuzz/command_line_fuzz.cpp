// reeljoin's command line: the input's NUL-separated words parsed, and the
// result held to the header's promises: a usage error says what is wrong
// unless fewer than two names were given, and a join's movie ends in ".avi".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "reeljoin/command_line.h"
#include "suite/testing/fuzz_words.h"

namespace {

bool EndsInAvi(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ending == ".avi";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = suite::fuzz::FuzzWords(data, size);
  const reeljoin::CommandLine line = reeljoin::ParseCommandLine(words);
  using Action = reeljoin::CommandLine::Action;
  if (line.action == Action::UsageError && !line.problem.empty() &&
      reeljoin::UsageErrorText(line.problem).rfind("reeljoin: " + line.problem + "\n\n", 0) != 0) {
    std::abort();
  }
  if (line.action != Action::UsageError && !line.problem.empty()) std::abort();
  if (line.action == Action::Join && (!EndsInAvi(line.request.movie) || line.request.frameLimit == 0 ||
                                      line.request.rate.rate == 0 || line.request.rate.scale == 0)) {
    std::abort();
  }
  return 0;
}
