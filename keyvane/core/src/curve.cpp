#include "keyvane/curve.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "keyvane/interpolation.h"
#include "keyvane/shape.h"
#include "keyvane/values.h"

namespace keyvane {
namespace {

std::optional<std::uint64_t> WholeFrame(std::string_view text) {
  std::uint64_t frame = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frame);
  if (error != std::errc() || end != text.data() + text.size() || frame == 0) return std::nullopt;
  return frame;
}

ValueShape ShapeOf(std::string_view value) { return CutShape(SplitValue(value).core); }

// How the keyframes' texts can be drawn: as Vector components, as the
// numbers of one shape, or only as texts.
enum class Drawn { Components, Numbers, Texts };

Drawn DrawnAs(const AnimVariable& var) {
  const ValueShape first = ShapeOf(var.keyValues.front());
  if (first.numbers.empty()) return Drawn::Texts;
  const bool vector = ClassifyValue(var.keyValues.front()) == ValueKind::Vector;
  for (const std::string& value : var.keyValues) {
    const ValueShape shape = ShapeOf(value);
    if (vector && !IsNumberVector(shape)) return Drawn::Texts;
    if (!vector && !SameShape(first, shape)) return Drawn::Texts;
  }
  return vector ? Drawn::Components : Drawn::Numbers;
}

std::vector<CurveLine> LinesOf(const AnimVariable& var, Drawn drawn, const std::vector<std::string>& samples) {
  std::vector<CurveLine> lines;
  if (drawn == Drawn::Components) {
    const std::size_t count = VectorComponentCount(SplitValue(var.keyValues.front()).core);
    for (const char* label : {"x", "y", "z"}) {
      if (lines.size() < count) lines.push_back({label, {}});
    }
    for (const std::string& sample : samples) {
      const VectorValue v = ParseVectorValue(SplitValue(sample).core);
      const double components[] = {v.x, v.y, v.z};
      for (std::size_t c = 0; c < lines.size(); ++c) lines[c].values.push_back(components[c]);
    }
    return lines;
  }
  const std::size_t count = ShapeOf(var.keyValues.front()).numbers.size();
  for (std::size_t n = 0; n < count; ++n) lines.push_back({count == 1 ? var.name : std::to_string(n + 1), {}});
  for (const std::string& sample : samples) {
    const ValueShape shape = ShapeOf(sample);
    if (shape.numbers.size() != count) return {};  // a text the keyframes did not foresee: drawn as texts
    for (std::size_t n = 0; n < count; ++n) lines[n].values.push_back(shape.numbers[n]);
  }
  return lines;
}

std::vector<CurveStep> StepsOf(const std::vector<std::string>& samples) {
  std::vector<CurveStep> steps;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::string core(SplitValue(samples[i]).core);
    if (steps.empty() || steps.back().text != core) steps.push_back({i + 1, core});
  }
  return steps;
}

}  // namespace

std::uint64_t CurveLastFrame(const AnimVariable& var, std::uint32_t frameCount) {
  if (frameCount != 0) return frameCount;
  std::uint64_t last = 1;
  for (const std::string& frame : var.keyFrames) last = std::max(last, WholeFrame(frame).value_or(1));
  return last;
}

VariableCurve CurveOf(const AnimVariable& var, std::uint32_t frameCount) {
  VariableCurve curve;
  curve.lastFrame = CurveLastFrame(var, frameCount);
  if (var.keyValues.empty()) return curve;
  for (const std::string& frame : var.keyFrames) {
    const std::optional<std::uint64_t> f = WholeFrame(frame);
    if (f && *f <= curve.lastFrame) curve.keyframes.push_back(*f);
  }
  std::sort(curve.keyframes.begin(), curve.keyframes.end());
  curve.keyframes.erase(std::unique(curve.keyframes.begin(), curve.keyframes.end()), curve.keyframes.end());

  const std::vector<std::string> samples = SampleValues(var, curve.lastFrame);
  const Drawn drawn = DrawnAs(var);
  if (drawn != Drawn::Texts) curve.lines = LinesOf(var, drawn, samples);
  if (curve.lines.empty()) curve.steps = StepsOf(samples);
  return curve;
}

}  // namespace keyvane
