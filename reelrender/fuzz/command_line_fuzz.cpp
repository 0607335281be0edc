// reelrender's command line: the input's NUL-separated words parsed, and the
// result held to the header's promises: a usage error says what is wrong,
// and a render has a scene, a size within TGA's limits, an --fps only
// with a --movie, and a clock animation only of one scene, within its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "reelrender/command_line.h"
#include "suite/testing/fuzz_words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = suite::fuzz::FuzzWords(data, size);
  const reelrender::CommandLine line = reelrender::ParseCommandLine(words);
  using Action = reelrender::CommandLine::Action;
  if ((line.action == Action::UsageError) == line.problem.empty()) std::abort();
  if (line.action == Action::Render) {
    const reelrender::RenderRequest& request = line.request;
    if (request.scenes.empty() || request.width < 1 || request.width > 65535 || request.height < 1 ||
        request.height > 65535 || (request.jobs && *request.jobs == 0) ||
        (!request.fps.empty() && request.movie.empty())) {
      std::abort();
    }
    // A clock animation: one scene, FIRST to LAST in order, within the limits.
    const auto& animation = request.animation;
    if (animation && (request.scenes.size() != 1 || animation->first > animation->last ||
                      animation->last > reelrender::kLargestFrame ||
                      animation->last - animation->first >= reelrender::kLargestAnimation ||
                      (animation->first == animation->last && animation->last <= 1))) {
      std::abort();
    }
  }
  return 0;
}
