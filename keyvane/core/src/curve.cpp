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

// The lines of a variable drawn as `drawn`, labelled, without values.
std::vector<CurveLine> EmptyLines(const AnimVariable& var, Drawn drawn) {
  std::vector<CurveLine> lines;
  if (drawn == Drawn::Components) {
    const std::size_t count = VectorComponentCount(SplitValue(var.keyValues.front()).core);
    for (const char* label : {"x", "y", "z"}) {
      if (lines.size() < count) lines.push_back({label, {}});
    }
    return lines;
  }
  const std::size_t count = ShapeOf(var.keyValues.front()).numbers.size();
  for (std::size_t n = 0; n < count; ++n) lines.push_back({count == 1 ? var.name : std::to_string(n + 1), {}});
  return lines;
}

// Adds the numbers of one written value text to the lines. Returns false
// for a text the keyframes did not foresee, which leaves the curve to be
// drawn as texts.
bool AddNumbers(std::vector<CurveLine>& lines, Drawn drawn, const std::string& text) {
  if (drawn == Drawn::Components) {
    const VectorValue v = ParseVectorValue(SplitValue(text).core);
    const double components[] = {v.x, v.y, v.z};
    for (std::size_t c = 0; c < lines.size(); ++c) lines[c].values.push_back(components[c]);
    return true;
  }
  const ValueShape shape = ShapeOf(text);
  if (shape.numbers.size() != lines.size()) return false;
  for (std::size_t n = 0; n < lines.size(); ++n) lines[n].values.push_back(shape.numbers[n]);
  return true;
}

// The frames a curve draws its lines at: see VariableCurve::drawnFrames.
std::vector<std::uint64_t> DrawnFrames(std::uint64_t lastFrame, const std::vector<std::uint64_t>& keyframes) {
  std::vector<std::uint64_t> frames;
  if (lastFrame <= kCurveDrawnFrames) {
    frames.reserve(lastFrame);
    for (std::uint64_t f = 1; f <= lastFrame; ++f) frames.push_back(f);
    return frames;
  }
  frames.reserve(kCurveDrawnFrames + keyframes.size());
  // Frame 1 + ⌊j·(lastFrame − 1)/(N − 1)⌋, split so that no product
  // overflows, since a keyframe may stand near the top of 64 bits.
  const std::uint64_t gaps = kCurveDrawnFrames - 1;
  const std::uint64_t whole = (lastFrame - 1) / gaps;
  const std::uint64_t rest = (lastFrame - 1) % gaps;
  for (std::uint64_t j = 0; j < kCurveDrawnFrames; ++j) frames.push_back(1 + whole * j + rest * j / gaps);
  frames.insert(frames.end(), keyframes.begin(), keyframes.end());
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  return frames;
}

// The numbers of `var` at the drawn frames, or no lines when a written text
// is not of the keyframes' shape.
std::vector<CurveLine> LinesOf(const AnimVariable& var, Drawn drawn, std::uint64_t lastFrame,
                               const std::vector<std::uint64_t>& drawnFrames) {
  std::vector<CurveLine> lines = EmptyLines(var, drawn);
  for (CurveLine& line : lines) line.values.reserve(drawnFrames.size());
  std::size_t next = 0;
  bool foreseen = true;
  VisitValues(var, lastFrame, [&](std::uint64_t frame, const std::string& text) {
    if (!foreseen || next == drawnFrames.size() || drawnFrames[next] != frame) return;
    ++next;
    foreseen = AddNumbers(lines, drawn, text);
  });
  if (!foreseen) return {};
  return lines;
}

std::vector<CurveStep> StepsOf(const AnimVariable& var, std::uint64_t lastFrame) {
  std::vector<CurveStep> steps;
  VisitValues(var, lastFrame, [&steps](std::uint64_t frame, const std::string& text) {
    const std::string_view core = SplitValue(text).core;
    if (steps.empty() || steps.back().text != core) steps.push_back({frame, std::string(core)});
  });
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

  const Drawn drawn = DrawnAs(var);
  if (drawn != Drawn::Texts) {
    curve.drawnFrames = DrawnFrames(curve.lastFrame, curve.keyframes);
    curve.lines = LinesOf(var, drawn, curve.lastFrame, curve.drawnFrames);
  }
  if (curve.lines.empty()) {
    curve.drawnFrames.clear();
    curve.steps = StepsOf(var, curve.lastFrame);
  }
  return curve;
}

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the decimal literal at the start of `text`, as the shape's
// numbers are written: a sign, digits with a fraction, an exponent.
std::size_t NumberLength(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  while (at < text.size() && (IsDecimalDigit(text[at]) || text[at] == '.')) ++at;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && IsDecimalDigit(text[exponent])) {
      at = exponent;
      while (at < text.size() && IsDecimalDigit(text[at])) ++at;
    }
  }
  return at;
}

}  // namespace

std::optional<std::string> ReplaceCurveNumber(std::string_view valueText, std::size_t line, std::string_view number) {
  const ValueParts parts = SplitValue(valueText);
  const ValueShape shape = CutShape(parts.core);
  if (line >= shape.numbers.size()) return std::nullopt;
  // The pieces and the numbers' own texts make the core: number `line`
  // begins after the pieces and numbers before it.
  std::size_t at = 0;
  for (std::size_t n = 0; n < line; ++n) {
    at += shape.texts[n].size();
    at += NumberLength(parts.core.substr(at));
  }
  at += shape.texts[line].size();
  const std::size_t length = NumberLength(parts.core.substr(at));
  std::string out(parts.core.substr(0, at));
  out.append(number).append(parts.core.substr(at + length)).append(parts.tail);
  return out;
}

}  // namespace keyvane
