// The check of a --hosts file on any text. Beyond the sanitizers' findings:
// a refusal names a line of the file and no machine, and its reason holds
// only printable ASCII (it is shown on a terminal); a file that is accepted
// names a machine, holds nothing but printable ASCII and blanks outside its
// comments (no byte that ssh or a shell could read otherwise), and stays
// accepted, with as many machines, when a comment is added after it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reelrender/hosts_file.h"

namespace {

bool printable(char c) { return c >= 0x20 && c <= 0x7E; }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

void require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace reelrender;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const HostsCheck check = CheckHostsFile(text);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  if (!text.empty() && text.back() != '\n') ++lines;

  if (!check.problem.empty()) {
    require(check.machines == 0);
    require(check.line <= lines);
    for (char c : check.problem) require(printable(c));
    return 0;
  }
  require(check.machines > 0 && check.line == 0);
  bool lineStart = true;
  bool comment = false;
  for (char c : text) {
    if (c == '\n') {
      lineStart = true;
      comment = false;
    } else if (!(lineStart && blank(c))) {
      if (lineStart) comment = c == '#';
      lineStart = false;
      require(comment || printable(c) || blank(c));
    }
  }
  const HostsCheck again = CheckHostsFile(std::string(text) + "\n# added\n");
  require(again.problem.empty() && again.machines == check.machines);
  return 0;
}
