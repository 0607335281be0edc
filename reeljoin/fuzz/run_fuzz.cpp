// A whole run on a short series, in a scratch folder of its own: the input
// is split at every "~NEXT~" into the images f000001, f000002, ... (at most
// four), TGA or PNG as the first byte says, which also picks the command
// line's options from a small table. The movie is removed after each run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_limits.h"
#include "reeljoin/run.h"
#include "suite/testing/fuzz_scratch.h"

namespace {

constexpr std::string_view kSeparator = "~NEXT~";
constexpr std::size_t kMaxImages = 4;

std::uint64_t U16Le(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | (std::uint64_t{static_cast<std::uint8_t>(b[at + 1])} << 8);
}

std::uint64_t U32Be(std::string_view b, std::size_t at) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(b[at + i]);
  return value;
}

// Whether the image's header asks for no more pixels than the fuzzer decodes.
bool SmallEnough(std::string_view image, bool png) {
  if (png) return image.size() < 24 || reeljoin::fuzz::SmallEnough(U32Be(image, 16), U32Be(image, 20));
  return image.size() < 18 || reeljoin::fuzz::SmallEnough(U16Le(image, 12), U16Le(image, 14));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  static const std::vector<std::vector<std::string>> kOptions = {
      {}, {"--fps", "24"}, {"--frames", "2"}, {"--fps", "30000/1001", "--frames", "1"}};
  const unsigned control = data[0];
  const bool png = (control & 1) != 0;
  const std::vector<std::string>& options = kOptions[(control >> 1) % kOptions.size()];

  std::vector<std::string_view> images;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (images.size() + 1 < kMaxImages) {
    const std::size_t at = rest.find(kSeparator);
    if (at == std::string_view::npos) break;
    images.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kSeparator.size());
  }
  images.push_back(rest);
  for (std::string_view image : images) {
    if (!SmallEnough(image, png)) return -1;
  }

  const std::string& folder = suite::fuzz::ScratchFolder();
  const char* const extension = png ? ".png" : ".tga";
  std::vector<std::string> names;
  for (std::size_t k = 0; k < images.size(); ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06zu", k + 1);
    names.push_back(folder + name + extension);
    suite::fuzz::WriteScratchFile(names.back(), images[k]);
  }
  std::vector<std::string> args = options;
  args.push_back(folder + "f000001");
  args.push_back(folder + "movie");
  static std::FILE* const console = std::fopen("/dev/null", "w");
  reeljoin::run(args, console);
  for (const std::string& name : names) std::remove(name.c_str());
  std::remove((folder + "movie.avi").c_str());
  return 0;
}
