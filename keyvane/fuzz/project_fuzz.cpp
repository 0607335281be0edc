// The project reader on one file. What loads is saved again and read back,
// and must come back the same: the variables with their keyframes and
// motions, and the scene text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <keyvane/document.h>
#include <keyvane/project_file.h>
#include <keyvane/window.h>

#include "suite/testing/fuzz_scratch.h"

namespace {

bool SameVariables(const keyvane::AnimDocument& a, const keyvane::AnimDocument& b) {
  if (a.variables.size() != b.variables.size()) return false;
  for (std::size_t i = 0; i < a.variables.size(); ++i) {
    const keyvane::AnimVariable& x = a.variables[i];
    const keyvane::AnimVariable& y = b.variables[i];
    if (x.name != y.name || x.keyFrames != y.keyFrames || x.keyValues != y.keyValues || x.motion != y.motion) {
      return false;
    }
  }
  return a.sceneText == b.sceneText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = suite::fuzz::ScratchFolder();
  const std::string input = folder + "in.kvd";
  suite::fuzz::WriteScratchFile(input, std::string_view(reinterpret_cast<const char*>(data), size));

  keyvane::AnimDocument loaded;
  keyvane::HeadlessWindow window(loaded);
  if (!keyvane::ReadProjectFile(loaded, input, window)) return 0;
  // A damaged file loads with its damaged records dropped; what was kept
  // has equal keyframe lists, as the rest of the program assumes.
  for (const keyvane::AnimVariable& variable : loaded.variables) {
    if (variable.keyFrames.size() != variable.keyValues.size()) std::abort();
  }

  const std::string saved = folder + "saved.kvd";
  if (!keyvane::WriteProjectFile(loaded, saved, window)) std::abort();
  keyvane::AnimDocument again;
  keyvane::HeadlessWindow againWindow(again);
  if (!keyvane::ReadProjectFile(again, saved, againWindow)) std::abort();
  if (!SameVariables(loaded, again)) std::abort();
  return 0;
}
