// How a variable moves between its keyframes: the four motions and their
// arithmetic, on plain numbers.
//
// Within one interval from a keyframe at frame a to the next at frame b,
// u = (f - a) / (b - a) is the fraction of the way at frame f. Linear, ease
// and hold turn u into the fraction s of the way from the earlier value to
// the later one; smooth runs a monotone cubic through all the keyframes of a
// component at once.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace keyvane {

enum class Motion {
  Linear,  // s = u: straight lines, the default
  Ease,    // s = u*u*(3 - 2u): leaves and reaches every keyframe at rest
  Smooth,  // a monotone cubic through every keyframe: no corner, no overshoot
  Hold,    // the latest keyframe at or before the frame
};

// Returns the motion's name as the console and the project file spell it:
// "linear", "ease", "smooth" or "hold".
std::string_view MotionName(Motion motion);

// Returns the motion named `name` (exactly as MotionName spells it), or none.
std::optional<Motion> MotionFromName(std::string_view name);

// Returns the fraction s of the way at the fraction u of an interval, for
// Linear, Ease and Hold (Hold: 0 before the interval's end, 1 at it).
// Smooth has no fraction of its own; it answers u.
// REQUIRES: 0 <= u <= 1.
double MotionFraction(Motion motion, double u);

// Returns the tangents of the monotone cubic through the points (x[k], y[k]),
// one per point: an inner tangent is 0 where the slopes on both sides differ
// in sign or one is 0, else their weighted harmonic mean; an end tangent is
// the three-point estimate, 0 when its sign differs from the end slope's and
// limited to three times that slope where the first two slopes differ in
// sign. Through two points both tangents are the slope, so the curve is the
// straight line.
// REQUIRES: x.size() == y.size() >= 2, x strictly ascending, all finite.
std::vector<double> MonotoneTangents(std::span<const double> x, std::span<const double> y);

// Returns the cubic Hermite at x between the points (x0, y0) and (x1, y1)
// with the tangents m0 and m1 there; y0 at x0 and y1 at x1.
// REQUIRES: x0 < x1.
double Hermite(double x0, double y0, double m0, double x1, double y1, double m1, double x);

}  // namespace keyvane
