// Per-frame values of the variables while a series is written.
//
// The scheme is incremental: PrepareInterpolation puts every variable at its
// first keyframe, and each StepVariable adds one per-frame step to a running
// vector, so the frames must be stepped 1, 2, 3, ... in order. A variable's
// kind is the kind of its first keyframe value:
//  - Vector: linear between Vector keyframes (an interval with another kind
//    at either end changes nothing);
//  - Float: linear like a one-component Vector between plain decimal
//    numbers; any other interval holds the earlier keyframe's text until the
//    later keyframe's frame;
//  - String: the text of the latest keyframe at or before the frame.
// A variable with only one keyframe keeps its value. Every text written is
// the core of the frame's value followed by the tail of the first keyframe
// value, so the first keyframe's ';' and comment stay on every frame.
#include <keyvane/interpolation.h>

#include <keyvane/values.h>

#include "text.h"

namespace keyvane {

namespace {

constexpr int kFirstDigits = 6;  // "%f": the first keyframe at the start of a series
constexpr int kStepDigits = 5;   // "%.5f": every interpolated frame

std::string_view FirstTail(const AnimVariable& var) { return SplitValue(var.keyValues.front()).tail; }

// `core` followed by the tail of the variable's first keyframe value.
std::string Compose(const AnimVariable& var, std::string_view core) {
  std::string out(core);
  out.append(FirstTail(var));
  return out;
}

std::string VectorText(const AnimVariable& var, int digits) {
  return Compose(var, "<" + text::FormatFixed(var.runX, digits) + "," + text::FormatFixed(var.runY, digits) +
                          "," + text::FormatFixed(var.runZ, digits) + ">");
}

std::string_view CoreOf(std::string_view value) { return SplitValue(value).core; }

bool IsNumberText(std::string_view value) { return text::IsPlainDecimal(CoreOf(value)); }

double NumberOf(std::string_view value) { return text::ToFloat(text::LeadingNumber(CoreOf(value))); }

ValueKind VariableKind(const AnimVariable& var) { return ClassifyValue(var.keyValues.front()); }

std::string FrameOf(const AnimVariable& var, std::size_t key) { return text::LeadingFrameDigits(var.keyFrames[key]); }

// The first keyframe, in list order, whose frame number is t or more.
std::optional<std::size_t> KeyAtOrAfter(const AnimVariable& var, std::uint64_t t) {
  const std::string digits = text::FrameDigits(t);
  for (std::size_t key = 0; key < var.keyFrames.size(); ++key) {
    if (text::CompareFrameDigits(FrameOf(var, key), digits) >= 0) return key;
  }
  return std::nullopt;
}

void SetSteps(AnimVariable& var, double x, double y, double z) {
  var.stepX = x;
  var.stepY = y;
  var.stepZ = z;
}

void AddSteps(AnimVariable& var) {
  var.runX += var.stepX;
  var.runY += var.stepY;
  var.runZ += var.stepZ;
}

void PrepareVariable(AnimVariable& var) {
  if (var.keyValues.empty() || var.keyFrames.empty()) return;
  const std::string& first = var.keyValues.front();
  const bool single = var.keyFrames.size() == 1;
  switch (VariableKind(var)) {
    case ValueKind::Vector: {
      const VectorValue start = ParseVectorValue(first);
      var.runX = start.x;
      var.runY = start.y;
      var.runZ = start.z;
      if (single) {
        SetSteps(var, 0, 0, 0);
      } else {
        var.value = VectorText(var, kFirstDigits);
      }
      return;
    }
    case ValueKind::Float:
      var.runX = NumberOf(first);
      var.runY = var.runZ = 0;
      if (single) {
        SetSteps(var, 0, 0, 0);
      } else {
        var.value = IsNumberText(first) ? Compose(var, text::FormatFixed(var.runX, kFirstDigits)) : first;
      }
      return;
    case ValueKind::String:
      if (!single) var.value = first;
      return;
  }
}

// The interval from keyframe `key` - 1 to `key`: the earlier keyframe's text
// before the later one's frame, the later one's from it on.
void StepHeld(AnimVariable& var, std::uint64_t t, std::size_t key) {
  const bool reached = text::CompareFrameDigits(FrameOf(var, key), text::FrameDigits(t)) == 0;
  var.value = Compose(var, CoreOf(var.keyValues[reached ? key : key - 1]));
}

void StepVector(AnimVariable& var, std::size_t key) {
  const std::string& from = var.keyValues[key - 1];
  const std::string& to = var.keyValues[key];
  if (!IsVectorText(from) || !IsVectorText(to)) return;
  const VectorValue p = ParseVectorValue(from);
  const VectorValue k = ParseVectorValue(to);
  const double n = text::FrameDistance(FrameOf(var, key - 1), FrameOf(var, key));
  SetSteps(var, (double{k.x} - p.x) / n, (double{k.y} - p.y) / n, (double{k.z} - p.z) / n);
  AddSteps(var);
  var.value = VectorText(var, kStepDigits);
}

bool IsNumberInterval(const AnimVariable& var, std::size_t key) {
  return key >= 1 && IsNumberText(var.keyValues[key - 1]) && IsNumberText(var.keyValues[key]);
}

void StepFloat(AnimVariable& var, std::uint64_t t, std::size_t key) {
  if (!IsNumberInterval(var, key)) {
    StepHeld(var, t, key);
    return;
  }
  // The running number carries on from the previous frame's interval when
  // that one was numeric too (or was the stretch before the first keyframe,
  // which PrepareInterpolation started); otherwise it restarts here.
  const std::optional<std::size_t> previous = KeyAtOrAfter(var, t - 1);
  const bool carriesOn = previous && (*previous == 0 || IsNumberInterval(var, *previous));
  if (!carriesOn) var.runX = NumberOf(var.keyValues[key - 1]);
  const double n = text::FrameDistance(FrameOf(var, key - 1), FrameOf(var, key));
  SetSteps(var, (NumberOf(var.keyValues[key]) - NumberOf(var.keyValues[key - 1])) / n, 0, 0);
  AddSteps(var);
  var.value = Compose(var, text::FormatFixed(var.runX, kStepDigits));
}

}  // namespace

void PrepareInterpolation(AnimDocument& doc) {
  for (AnimVariable& var : doc.variables) PrepareVariable(var);
}

void StepVariable(AnimDocument& doc, std::uint64_t frame, std::size_t index) {
  AnimVariable& var = VariableAt(doc, index);
  if (var.keyValues.empty() || var.keyFrames.size() != var.keyValues.size()) return;
  const std::optional<std::size_t> key = KeyAtOrAfter(var, frame);
  if (!key) {
    SetSteps(var, 0, 0, 0);
    return;
  }
  if (*key == 0) return;
  switch (VariableKind(var)) {
    case ValueKind::Vector: StepVector(var, *key); return;
    case ValueKind::Float: StepFloat(var, frame, *key); return;
    case ValueKind::String: StepHeld(var, frame, *key); return;
  }
}

}  // namespace keyvane
