// The variables and their keyframes.
#include <keyvane/document.h>

#include <keyvane/values.h>

#include "text.h"

namespace keyvane {

AnimVariable& VariableAt(AnimDocument& doc, std::size_t index) { return doc.variables[index]; }

AnimVariable* FindVariable(AnimDocument& doc, std::string_view name) {
  // By name alone: only the variable found gets its full record.
  for (std::size_t i = 0; i < doc.variables.size(); ++i) {
    if (doc.variables.NameOf(i) == name) return &doc.variables[i];
  }
  return nullptr;
}

void AddBaseKeyframes(AnimDocument& doc) {
  for (std::size_t i = 0; i < doc.variables.size(); ++i) {
    AnimVariable* variable = doc.variables.Held(i);
    if (variable == nullptr) continue;  // a compact variable has exactly its base keyframe
    variable->keyFrames = {"1"};
    variable->keyValues = {variable->value};
  }
}

namespace {

// The first entry, in list order, whose text is the plain decimal form of the
// greatest number below `frame`'s that has such an entry: what counting down
// from n - 1 would find, without counting.
std::optional<std::size_t> FindPredecessor(const std::vector<std::string>& keyFrames, std::string_view frame) {
  const std::string limit = text::LeadingFrameDigits(frame);
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < keyFrames.size(); ++i) {
    const std::string& entry = keyFrames[i];
    if (!text::IsPlainFrameText(entry) || text::CompareFrameDigits(entry, limit) >= 0) continue;
    if (!best || text::CompareFrameDigits(entry, keyFrames[*best]) > 0) best = i;
  }
  return best;
}

}  // namespace

std::optional<std::size_t> InsertKeyframe(AnimVariable& var, const std::string& frame, const std::string& value) {
  for (const std::string& entry : var.keyFrames) {
    if (entry == frame) return std::nullopt;
  }
  const std::optional<std::size_t> predecessor = FindPredecessor(var.keyFrames, frame);
  if (!predecessor) return std::nullopt;
  const std::size_t position = *predecessor + 1;
  var.keyFrames.insert(var.keyFrames.begin() + static_cast<std::ptrdiff_t>(position), frame);
  var.keyValues.insert(var.keyValues.begin() + static_cast<std::ptrdiff_t>(position), value);
  return position;
}

std::optional<std::size_t> FindKeyframe(const AnimVariable& var, std::string_view frame) {
  for (std::size_t i = 0; i < var.keyFrames.size() && i < var.keyValues.size(); ++i) {
    if (var.keyFrames[i] == frame) return i;
  }
  return std::nullopt;
}

bool ReplaceKeyframeValue(AnimVariable& var, std::size_t position, const std::string& value) {
  if (position >= var.keyFrames.size() || position >= var.keyValues.size()) return false;
  if (position == 0) {
    // The first keyframe's statement end (its ';' and comment) is every
    // frame's; a new value without one of its own keeps it.
    std::string kept = value;
    if (SplitValue(value).tail.empty()) kept.append(SplitValue(var.keyValues[0]).tail);
    var.keyValues[0] = kept;
    var.value = std::move(kept);
    return true;
  }
  var.keyValues[position] = value;
  return true;
}

KeyEditResult MoveKeyframe(AnimVariable& var, std::size_t position, const std::string& frame,
                           const std::string& value) {
  if (position >= var.keyFrames.size() || position >= var.keyValues.size()) return {};
  if (var.keyFrames[position] == frame) {
    ReplaceKeyframeValue(var, position, value);
    return {position};
  }
  if (position == 0) return {std::nullopt, KeyEditRefusal::FirstFrame};
  if (FindKeyframe(var, frame)) return {std::nullopt, KeyEditRefusal::FrameTaken};
  AnimVariable moved = var;
  moved.keyFrames.erase(moved.keyFrames.begin() + static_cast<std::ptrdiff_t>(position));
  moved.keyValues.erase(moved.keyValues.begin() + static_cast<std::ptrdiff_t>(position));
  const std::optional<std::size_t> at = InsertKeyframe(moved, frame, value);
  if (!at) return {std::nullopt, KeyEditRefusal::NoPredecessor};
  var = std::move(moved);
  return {at};
}

std::optional<KeyEditRefusal> DeleteKeyframe(AnimVariable& var, std::size_t position) {
  if (position >= var.keyFrames.size() || position >= var.keyValues.size()) return KeyEditRefusal::NotThere;
  if (position == 0) return KeyEditRefusal::FirstFrame;
  var.keyFrames.erase(var.keyFrames.begin() + static_cast<std::ptrdiff_t>(position));
  var.keyValues.erase(var.keyValues.begin() + static_cast<std::ptrdiff_t>(position));
  return std::nullopt;
}

void ClearVariables(AnimDocument& doc) {
  doc.variables.clear();
  doc.currentVariable.reset();
}

}  // namespace keyvane
