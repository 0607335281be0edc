// reelrender: renders a series of POV-Ray scenes into images on every core
// of this machine or of many, through GNU parallel, resuming where an earlier
// run stopped.
//
//   reelrender [options] SCENE... [-- POV-RAY-OPTION...]

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "reelrender/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return reelrender::run(args, error ? std::string() : self.parent_path().string());
}
