// The scene scanner and a short series. The input is the scene text, then
// after each "~KEY~" a value text keyed on the next variable (at frames 3,
// 5, ... in turn), when the Insert Keyframe check accepts it for the
// variable's kind; three frames are written from it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <keyvane/document.h>
#include <keyvane/keyframe_input.h>
#include <keyvane/scanner.h>
#include <keyvane/series.h>
#include <keyvane/values.h>
#include <keyvane/window.h>

#include "suite/testing/fuzz_scratch.h"

namespace {

constexpr std::string_view kSeparator = "~KEY~";
constexpr std::size_t kMaxKeys = 4;
constexpr std::uint32_t kFrames = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view scene = rest;
  std::vector<std::string_view> values;
  std::size_t at = rest.find(kSeparator);
  if (at != std::string_view::npos) {
    scene = rest.substr(0, at);
    rest.remove_prefix(at + kSeparator.size());
    while (values.size() + 1 < kMaxKeys && (at = rest.find(kSeparator)) != std::string_view::npos) {
      values.push_back(rest.substr(0, at));
      rest.remove_prefix(at + kSeparator.size());
    }
    values.push_back(rest);
  }

  const std::string& folder = suite::fuzz::ScratchFolder();
  const std::string scenePath = folder + "scene.pov";
  suite::fuzz::WriteScratchFile(scenePath, scene);

  keyvane::AnimDocument doc;
  keyvane::HeadlessWindow window(doc);
  doc.openedPath = scenePath;
  doc.openedTitle = "scene.pov";
  if (!keyvane::ScanScene(doc, scenePath, window) || doc.variables.empty()) return 0;
  for (std::size_t k = 0; k < values.size(); ++k) {
    keyvane::AnimVariable& variable = doc.variables[k % doc.variables.size()];
    if (variable.keyValues.empty()) continue;
    const std::string frame = std::to_string(3 + 2 * k);
    const keyvane::ValueKind kind = keyvane::ClassifyValue(variable.keyValues.front());
    if (keyvane::CheckKeyframeInput(kind, frame, values[k])) continue;
    keyvane::InsertKeyframe(variable, frame, std::string(values[k]));
  }
  doc.frameCount = kFrames;
  keyvane::WriteSceneSeries(doc, folder + "anim.pov", window);
  for (std::uint32_t t = 1; t <= kFrames; ++t) std::remove(keyvane::SeriesFrameName(folder + "anim.pov", t).c_str());
  return 0;
}
