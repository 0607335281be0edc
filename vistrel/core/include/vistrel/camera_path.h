// vistrel core: where each frame of a camera move stands.
//
// A move runs from a start pose to a stop pose. Frame k of n lies at a
// fraction of the way (0 the start, 1 the stop): (k+1)/n for an even move, a
// curve of it for an accelerated one, out to the stop and back for a loop.
// At a fraction the look_at point and the angle lie on the straight line from
// start to stop; the location does too, or, for an orbit, swings around the
// moving look_at point.
//
// Pure arithmetic: nothing here reads or writes a file or talks to a window.
// The even straight move of a series is not computed here: the series writer
// keeps its accumulated steps for it, so that its files stay as they were.
#pragma once

#include <cstdint>
#include <optional>

#include "vistrel/vector_text.h"

namespace vistrel {

// The trackbar's range: acceleration -30 (slows down to the stop) through 0
// (even) to 30 (speeds up from the start).
inline constexpr int kMinAcceleration = -30;
inline constexpr int kMaxAcceleration = 30;

// How a move runs between its start and its stop.
struct CameraMove {
  int acceleration = 0;  // kMinAcceleration..kMaxAcceleration; others are clamped
  bool orbit = false;    // the location swings around the look_at point
  bool loop = false;     // out to the stop and back to the start
  bool ease = false;     // start and stop at rest (EaseFraction); acceleration is then not used
};

// True for the move of a series without these controls: acceleration 0, no
// orbit, no loop, no ease.
bool IsEvenStraightMove(const CameraMove& move);

// Acceleration A clamped to kMinAcceleration..kMaxAcceleration.
int ClampAcceleration(std::int64_t acceleration);

// The eased fraction for the even fraction t in [0, 1], with s = |A|/30:
//   A > 0: (1 - s)·t + s·t²        starts slowly, speeds up
//   A < 0: (1 - s)·t + s·(2t - t²) starts fast, slows down
//   A = 0: t
// Exactly 0 at t = 0 and exactly 1 at t = 1, so the ends are met exactly.
double EasedFraction(double t, int acceleration);

// Ease in and out: t·t·(3 − 2t) for t in [0, 1], exactly 0 and 1 at the
// ends, symmetric (EaseFraction(1 − t) = 1 − EaseFraction(t)), with no speed
// at either end.
double EaseFraction(double t);

// The fraction of frame k (0 <= k < n, n >= 1) of a move:
// EasedFraction(g) with g = (k+1)/n, or for a loop g = 1 - |2(k+1)/n - 1|;
// with ease, EaseFraction(g) instead, so a loop slows into its turn and out
// of it.
// Frame n-1 is exactly at 1 (the stop); with a loop it is exactly at 0 (the
// start), and for even n frame n/2-1 exactly at 1.
double FrameFraction(std::int64_t k, std::int64_t n, const CameraMove& move);

// The three camera values of one frame.
struct CameraPose {
  CameraVector location, lookAt, angle;
};

// start + (stop - start)·t per component; exactly start at t = 0 and exactly
// stop at t = 1.
CameraVector LerpVector(const CameraVector& start, const CameraVector& stop, double t);

// Which end of an orbit has the camera standing on its look_at point.
enum class ZeroOffset { None, AtStart, AtStop };

// An orbit needs an offset (location - look_at) of non-zero length at both
// ends; the answer tells the first end without one.
ZeroOffset FindZeroOffset(const CameraPose& start, const CameraPose& stop);

// The pose at fraction t of the move from start to stop. lookAt and angle
// are LerpVector's. The location is LerpVector's too, or with orbit:
//   lookAt(t) + r(t)·u(t),  r(t) = |o0|·(1 - t) + |o1|·t,
// o0 = start.location - start.lookAt, o1 = the same at the stop, and u(t)
// turning the direction of o0 into that of o1 along the great circle between
// them (spherical linear interpolation); the same direction stays as it is.
// Opposite directions turn on the great circle whose axis is the y axis made
// perpendicular to o0, in the sense POV-Ray's `rotate <0, angle, 0>` turns
// for a growing angle (about y itself for a level o0); a vertical o0 turns
// about the x axis as `rotate <angle, 0, 0>` does. At t = 0 and t = 1 the
// pose is exactly start and stop.
// The caller must have seen FindZeroOffset answer None before asking for
// an orbit.
CameraPose PoseAtFraction(const CameraPose& start, const CameraPose& stop, double t, bool orbit);

}  // namespace vistrel
