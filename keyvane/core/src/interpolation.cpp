// Per-frame values: a track reads a variable's keyframes once, then answers
// each frame's value text (see interpolation.h for the rules).
//
// Which keyframes make an interval: for frame t the later end K is the first
// keyframe in list order whose frame is t or more, so K's frame is above the
// frames of all keyframes before it in the list. The earlier end of a Linear
// interval is the keyframe just before K in the list; the other motions take
// the previous such K, so the curves run through strictly ascending frames
// (the two differ only for lists with repeated or descending frames).
#include <keyvane/interpolation.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <keyvane/shape.h>
#include <keyvane/values.h>

#include "text.h"

namespace keyvane {

namespace {

constexpr int kFirstDigits = 6;  // "%f": the first keyframe at the start of a series
constexpr int kStepDigits = 5;   // "%.5f": every interpolated frame

// How the two keyframes of an interval give the values between them.
enum class Blend {
  Nothing,  // a Vector variable's interval with another kind at an end: no change
  Numbers,  // plain numbers (a Vector's components or one decimal number)
  Shape,    // texts of the same shape, number by number
  Switch,   // the earlier keyframe's text, the later one's from its frame on
};

struct Key {
  std::string digits;       // frame number, decimal, no leading zeros
  double frame = 0;         // the same as a 64-bit float, for the curves
  std::string core;         // the value text without its statement end
  bool vectorText = false;  // a Vector text (values.h)
  bool plain = false;       // plain numbers: a number Vector, or a plain decimal
  bool finite = true;       // every number finite (a text such as "1e39" is not)
  ValueShape shape;
  std::vector<double> numbers;   // what blends: a number Vector's components, else the shape's numbers
  std::vector<double> tangents;  // Smooth: one per number, for keys on a curve of two or more keys
};

std::uint64_t SaturatedFrame(std::string_view digits) {
  std::uint64_t value = 0;
  for (char c : digits) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
      return std::numeric_limits<std::uint64_t>::max();
    value = value * 10 + digit;
  }
  return value;
}

std::string FormatNumbers(const std::vector<double>& numbers, int digits) {
  std::string out = "<";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += ',';
    out += text::FormatFixed(numbers[i], digits);
  }
  return out + ">";
}

}  // namespace

struct VariableTrack::Keys {
  bool startable = false;  // has keyframes (Start acts)
  bool steppable = false;  // and as many values as frames (Step acts)
  ValueKind kind = ValueKind::Float;
  Motion motion = Motion::Linear;
  std::size_t components = 3;     // of a Vector variable: its first keyframe's
  std::string firstValue;         // the first keyframe value, whole
  std::string tail;               // its statement end
  std::vector<Key> keys;          // every keyframe, in list order
  std::vector<std::size_t> ends;  // the keys that can be an interval's later end, ascending frames

  Blend BlendOf(std::size_t from, std::size_t to) const {
    const Key& p = keys[from];
    const Key& k = keys[to];
    if (kind == ValueKind::String) return Blend::Switch;
    if (kind == ValueKind::Vector && (!p.vectorText || !k.vectorText)) return Blend::Nothing;
    // Numbers beyond the double range blend only under Linear, whose running
    // sums take them in; under the other motions such an interval switches,
    // so that no curve is drawn through an infinity.
    const bool finite = p.finite && k.finite;
    if (p.plain && k.plain) return motion == Motion::Linear || finite ? Blend::Numbers : Blend::Switch;
    return finite && SameShape(p.shape, k.shape) ? Blend::Shape : Blend::Switch;
  }

  // The first key, in list order, whose frame is t or more.
  std::optional<std::size_t> KeyAtOrAfter(std::string_view t) const {
    const auto end = std::partition_point(
        ends.begin(), ends.end(), [&](std::size_t key) { return text::CompareFrameDigits(keys[key].digits, t) < 0; });
    if (end == ends.end()) return std::nullopt;
    return *end;
  }

  // The earlier end of the interval that ends at `key` (not the first key).
  std::size_t EarlierEnd(std::size_t key) const {
    if (motion == Motion::Linear) return key - 1;
    const auto at = std::lower_bound(ends.begin(), ends.end(), key);
    return *(at - 1);
  }

  std::string Compose(std::string_view core) const {
    std::string out(core);
    return out.append(tail);
  }

  void SmoothCurves();
};

namespace {

// The curves of a Smooth variable: one monotone cubic per number through
// each run of interval ends that blend one into the next.
void SetTangents(std::vector<Key>& keys, const std::vector<std::size_t>& run) {
  if (run.size() < 2) return;
  const std::size_t count = keys[run.front()].numbers.size();
  std::vector<double> x, y;
  for (std::size_t key : run) x.push_back(keys[key].frame);
  for (std::size_t key : run) keys[key].tangents.assign(count, 0);
  for (std::size_t n = 0; n < count; ++n) {
    y.clear();
    for (std::size_t key : run) y.push_back(keys[key].numbers[n]);
    const std::vector<double> m = MonotoneTangents(x, y);
    for (std::size_t i = 0; i < run.size(); ++i) keys[run[i]].tangents[n] = m[i];
  }
}

}  // namespace

void VariableTrack::Keys::SmoothCurves() {
  std::vector<std::size_t> run;
  for (std::size_t key : ends) {
    if (!run.empty()) {
      const Blend blend = BlendOf(run.back(), key);
      // Frames beyond 2^53 may meet as 64-bit floats; the curve needs them
      // apart (such an interval is never reached by a 32-bit frame count).
      const bool apart = keys[key].frame > keys[run.back()].frame;
      if ((blend != Blend::Numbers && blend != Blend::Shape) || !apart) {
        SetTangents(keys, run);
        run.clear();
      }
    }
    run.push_back(key);
  }
  SetTangents(keys, run);
}

VariableTrack::VariableTrack(const AnimVariable& var) {
  auto keys = std::make_unique<Keys>();
  keys->startable = !var.keyValues.empty() && !var.keyFrames.empty();
  keys->steppable = keys->startable && var.keyFrames.size() == var.keyValues.size();
  keys->motion = var.motion;
  if (keys->startable) {
    keys->firstValue = var.keyValues.front();
    keys->kind = ClassifyValue(keys->firstValue);
    keys->tail = SplitValue(keys->firstValue).tail;
    if (keys->kind == ValueKind::Vector) keys->components = VectorComponentCount(keys->firstValue);
  }
  if (keys->steppable) {
    for (std::size_t i = 0; i < var.keyFrames.size(); ++i) {
      Key key;
      key.digits = text::LeadingFrameDigits(var.keyFrames[i]);
      key.frame = static_cast<double>(SaturatedFrame(key.digits));
      key.core = SplitValue(var.keyValues[i]).core;
      key.vectorText = IsVectorText(key.core);
      key.shape = CutShape(key.core);
      if (keys->kind == ValueKind::Vector && key.vectorText && IsNumberVector(key.shape)) {
        key.plain = true;
        const VectorValue v = ParseVectorValue(key.core);
        key.numbers = {v.x, v.y, v.z};
        key.numbers.resize(keys->components);
      } else {
        key.plain = keys->kind == ValueKind::Float && text::IsPlainDecimal(key.core);
        key.numbers = key.shape.numbers;
      }
      key.finite = std::all_of(key.numbers.begin(), key.numbers.end(), [](double n) { return std::isfinite(n); });
      if (keys->ends.empty() || text::CompareFrameDigits(key.digits, keys->keys[keys->ends.back()].digits) > 0) {
        keys->ends.push_back(i);
      }
      keys->keys.push_back(std::move(key));
    }
    if (keys->motion == Motion::Smooth) keys->SmoothCurves();
  }
  keys_ = std::move(keys);
}

VariableTrack::~VariableTrack() = default;
VariableTrack::VariableTrack(VariableTrack&&) noexcept = default;
VariableTrack& VariableTrack::operator=(VariableTrack&&) noexcept = default;

namespace {

template <typename Run>
void SetSteps(Run& run, double x, double y, double z) {
  run.stepX = x;
  run.stepY = y;
  run.stepZ = z;
}

template <typename Run>
void SetRun(Run& run, const std::vector<double>& numbers) {
  run.x = numbers.size() > 0 ? numbers[0] : 0;
  run.y = numbers.size() > 1 ? numbers[1] : 0;
  run.z = numbers.size() > 2 ? numbers[2] : 0;
}

template <typename Run>
std::vector<double> RunNumbers(const Run& run, std::size_t count) {
  std::vector<double> numbers = {run.x, run.y, run.z};
  numbers.resize(count);
  return numbers;
}

}  // namespace

void VariableTrack::Start(AnimVariable& var) const {
  const Keys& k = *keys_;
  if (!k.startable) return;
  const bool single = var.keyFrames.size() == 1;
  switch (k.kind) {
    case ValueKind::Vector: {
      const VectorValue start = ParseVectorValue(k.firstValue);
      running_.x = start.x;
      running_.y = start.y;
      running_.z = start.z;
      if (single) {
        SetSteps(running_, 0, 0, 0);
      } else if (IsNumberVector(CutShape(SplitValue(k.firstValue).core))) {
        var.value = k.Compose(FormatNumbers(RunNumbers(running_, k.components), kFirstDigits));
      } else {
        var.value = k.firstValue;  // as it stands
      }
      return;
    }
    case ValueKind::Float: {
      const std::string_view core = SplitValue(k.firstValue).core;
      running_.x = text::LeadingNumber(core);
      running_.y = running_.z = 0;
      if (single) {
        SetSteps(running_, 0, 0, 0);
      } else {
        var.value = text::IsPlainDecimal(core) ? k.Compose(text::FormatFixed(running_.x, kFirstDigits)) : k.firstValue;
      }
      return;
    }
    case ValueKind::String:
      if (!single) var.value = k.firstValue;
      return;
  }
}

void VariableTrack::Step(AnimVariable& var, std::uint64_t frame) const {
  const Keys& k = *keys_;
  if (!k.steppable) return;
  const std::string t = text::FrameDigits(frame);
  const std::optional<std::size_t> key = k.KeyAtOrAfter(t);
  if (!key) {
    SetSteps(running_, 0, 0, 0);
    return;
  }
  if (*key == 0) return;
  const std::size_t from = k.EarlierEnd(*key);
  const Key& p = k.keys[from];
  const Key& q = k.keys[*key];
  const Blend blend = k.BlendOf(from, *key);
  if (blend == Blend::Nothing) return;
  if (blend == Blend::Switch) {
    var.value = k.Compose(text::CompareFrameDigits(q.digits, t) == 0 ? q.core : p.core);
    return;
  }
  const double span = text::FrameDistance(p.digits, q.digits);
  if (blend == Blend::Numbers && k.motion == Motion::Linear) {
    // The running numbers carry on from the previous frame's interval when
    // that one was of plain numbers too (or was the stretch up to the first
    // keyframe, which Start began); otherwise they restart here.
    const std::optional<std::size_t> previous = k.KeyAtOrAfter(text::FrameDigits(frame - 1));
    const bool carriesOn = previous && (*previous == 0 || k.BlendOf(*previous - 1, *previous) == Blend::Numbers);
    if (!carriesOn) SetRun(running_, p.numbers);
    std::vector<double> steps(3, 0);
    for (std::size_t n = 0; n < p.numbers.size(); ++n) steps[n] = (q.numbers[n] - p.numbers[n]) / span;
    SetSteps(running_, steps[0], steps[1], steps[2]);
    running_.x += running_.stepX;
    running_.y += running_.stepY;
    running_.z += running_.stepZ;
    const std::vector<double> run = RunNumbers(running_, p.numbers.size());
    var.value = k.Compose(k.kind == ValueKind::Vector ? FormatNumbers(run, kStepDigits)
                                                      : text::FormatFixed(run[0], kStepDigits));
    return;
  }
  std::vector<double> numbers(p.numbers.size());
  if (k.motion == Motion::Smooth) {
    const double at = static_cast<double>(frame);
    for (std::size_t n = 0; n < numbers.size(); ++n) {
      numbers[n] = Hermite(p.frame, p.numbers[n], p.tangents[n], q.frame, q.numbers[n], q.tangents[n], at);
    }
  } else {
    const double s = MotionFraction(k.motion, text::FrameDistance(p.digits, t) / span);
    for (std::size_t n = 0; n < numbers.size(); ++n) numbers[n] = p.numbers[n] + (q.numbers[n] - p.numbers[n]) * s;
  }
  if (blend == Blend::Shape) {
    var.value = k.Compose(PrintShape(p.shape, numbers, kStepDigits));
    return;
  }
  SetRun(running_, numbers);
  var.value = k.Compose(k.kind == ValueKind::Vector ? FormatNumbers(numbers, kStepDigits)
                                                    : text::FormatFixed(numbers[0], kStepDigits));
}

std::vector<VariableTrack> PrepareTracks(AnimDocument& doc) {
  std::vector<VariableTrack> tracks;
  tracks.reserve(doc.variables.size());
  for (AnimVariable& var : doc.variables) {
    tracks.emplace_back(var);
    tracks.back().Start(var);
  }
  return tracks;
}

void VisitValues(const AnimVariable& var, std::uint64_t lastFrame,
                 const std::function<void(std::uint64_t frame, const std::string& text)>& each) {
  AnimVariable copy = var;
  const VariableTrack track(copy);
  track.Start(copy);
  for (std::uint64_t frame = 1; frame <= lastFrame; ++frame) {
    track.Step(copy, frame);
    each(frame, copy.value);
  }
}

std::vector<std::string> SampleValues(const AnimVariable& var, std::uint64_t lastFrame) {
  std::vector<std::string> values;
  VisitValues(var, lastFrame, [&values](std::uint64_t, const std::string& text) { values.push_back(text); });
  return values;
}

}  // namespace keyvane
