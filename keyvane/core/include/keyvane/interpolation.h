// The per-frame values of the variables while a series is written.
//
// A variable's kind is the kind of its first keyframe value, and its motion
// (motion.h) says how it moves between two keyframes:
//  - Vector: between two Vectors of plain numbers, each component moves in
//    the variable's motion and is printed "%.5f"; a Vector keeps the count of
//    components (2 or 3) of its first keyframe. Two Vectors of the same shape
//    that are not plain numbers ("<Spread, 0, 1>", "<Spread, 0, 2>") blend
//    number by number (shape.h); Vectors of different shapes switch at the
//    later keyframe, each written as it stands. An interval with a text of
//    another kind at either end changes nothing.
//  - Float: plain decimal numbers, and texts of the same shape
//    ("rgb <1, 0.5, 0>", "rgb <0, 0, 1>"), blend in the variable's motion;
//    any other interval holds the earlier keyframe's text until the later
//    keyframe's frame.
//  - String: the text of the latest keyframe at or before the frame.
// Up to the first keyframe's frame a variable keeps its first keyframe (plain
// numbers printed "%f"), after the last it keeps the last value written, and
// a variable with only one keyframe keeps its value. Every text written is
// the core of the frame's value followed by the tail of the first keyframe
// value, so the first keyframe's ';' and comment stay on every frame.
//
// A Linear variable between plain numbers is incremental: each frame adds
// one per-frame step to a running vector (held by the variable's track), so
// the frames must be stepped 1, 2, 3, ... in order. Every other value is computed
// from the two keyframes of its interval.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <keyvane/document.h>
#include <keyvane/values.h>

namespace keyvane {

// One variable's keyframes read once for a series: their frame numbers,
// kinds, shapes and numbers, and for a Smooth variable the tangents of its
// curves, and the running vector while a series is written. A track holds
// copies of what it needs, so it stays valid whatever becomes of the
// variable it was made from. Start and Step change the running vector,
// which is the track's own (so a const track steps too): not thread-safe,
// one thread a track.
class VariableTrack {
 public:
  explicit VariableTrack(const AnimVariable& var);
  ~VariableTrack();
  VariableTrack(VariableTrack&&) noexcept;
  VariableTrack& operator=(VariableTrack&&) noexcept;

  // Puts `var` at its first keyframe: the running vector and, with more than
  // one keyframe, its value text for frame 1. A variable without keyframes
  // is left as it is.
  // REQUIRES: var has the keyframes and motion this track was made from.
  void Start(AnimVariable& var) const;

  // Brings `var` to `frame`: its value becomes the text the series writes
  // for that frame. Call for frame = 1, 2, ... in order after Start. A
  // variable whose keyframe lists differ in length, or that has none, is
  // left as it is.
  // REQUIRES: as for Start.
  void Step(AnimVariable& var, std::uint64_t frame) const;

  // The running vector and its per-frame step as the last Start or Step
  // left them (0 before either).
  VectorValue Running() const { return {running_.x, running_.y, running_.z}; }
  VectorValue RunningStep() const { return {running_.stepX, running_.stepY, running_.stepZ}; }

 private:
  struct Keys;
  struct Run {
    double x = 0, y = 0, z = 0;
    double stepX = 0, stepY = 0, stepZ = 0;
  };
  std::unique_ptr<const Keys> keys_;
  mutable Run running_;
};

// Makes the track of every variable and starts each variable with it.
// Returns the tracks, one per variable in list order, for stepping.
std::vector<VariableTrack> PrepareTracks(AnimDocument& doc);

// Returns the value texts of `var` for the frames 1 to `lastFrame`, exactly
// as the series writer puts them into those frames. `var` is not changed.
std::vector<std::string> SampleValues(const AnimVariable& var, std::uint64_t lastFrame);

// Calls `each(frame, text)` for the frames 1 to `lastFrame` in order, with
// the value text SampleValues gives for that frame, keeping none of them.
// `var` is not changed.
void VisitValues(const AnimVariable& var, std::uint64_t lastFrame,
                 const std::function<void(std::uint64_t frame, const std::string& text)>& each);

}  // namespace keyvane
