// The per-frame values of the variables while a series is written.
//
// The scheme is incremental: PrepareInterpolation puts every variable at its
// first keyframe, and each StepVariable moves one variable on by one frame,
// so the frames must be stepped 1, 2, 3, ... in order. A variable's kind is
// the kind of its first keyframe value:
//  - Vector: linear between Vector keyframes (an interval with another kind
//    at either end changes nothing);
//  - Float: linear between plain decimal numbers; any other interval holds
//    the earlier keyframe's text until the later keyframe's frame;
//  - String: the text of the latest keyframe at or before the frame.
// A variable with only one keyframe keeps its value. Every text written is
// the core of the frame's value followed by the tail of the first keyframe
// value, so the first keyframe's ';' and comment stay on every frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include <keyvane/document.h>

namespace keyvane {

// Puts every variable that has keyframes at its first keyframe: its running
// vector, and (with more than one keyframe) its value text for frame 1.
// A variable without keyframes is left as it is.
void PrepareInterpolation(AnimDocument& doc);

// Brings variable `index` to `frame`: its value becomes the text the series
// writes for that frame. Call for frame = 1, 2, ... in order, once per
// variable and frame, after PrepareInterpolation. A variable whose keyframe
// lists differ in length, or that has none, is left as it is.
// REQUIRES: index < doc.variables.size().
void StepVariable(AnimDocument& doc, std::uint64_t frame, std::size_t index);

}  // namespace keyvane
