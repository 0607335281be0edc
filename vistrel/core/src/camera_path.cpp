// Camera path: the fraction of the way each frame lies at, and the pose there.

#include "vistrel/camera_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

// Below this a direction's sideways part counts as none: the two directions
// of an orbit are the same or opposite, and no great circle is defined by
// them alone. Far above the rounding of unit vectors, far below any offset a
// user types.
constexpr double kParallel = 1e-12;

CameraVector Add(const CameraVector& a, const CameraVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
CameraVector Subtract(const CameraVector& a, const CameraVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CameraVector Scale(const CameraVector& v, double factor) { return {v.x * factor, v.y * factor, v.z * factor}; }
double Dot(const CameraVector& a, const CameraVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
CameraVector Cross(const CameraVector& a, const CameraVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// std::hypot does not overflow or underflow on the way, so a tiny offset
// still has a length and a huge one a finite one.
double Length(const CameraVector& v) { return std::hypot(v.x, v.y, v.z); }

// The part of v perpendicular to the unit vector unit.
CameraVector Perpendicular(const CameraVector& v, const CameraVector& unit) {
  return Subtract(v, Scale(unit, Dot(v, unit)));
}

// A unit vector perpendicular to the unit vector from, along which `from`
// turns towards the direction opposite it: the y axis made perpendicular to
// `from`, crossed with it, as POV-Ray's rotate about y turns; for a vertical
// `from` the x axis in its place.
CameraVector OppositeTurn(const CameraVector& from) {
  CameraVector axis = Perpendicular({0, 1, 0}, from);
  if (Length(axis) < kParallel) axis = Perpendicular({1, 0, 0}, from);
  axis = Scale(axis, 1 / Length(axis));
  return Cross(axis, from);
}

// The direction at fraction t on the great circle from the unit vector u0 to
// the unit vector u1: u0·cos(tω) + e·sin(tω), with e the unit vector in the
// plane of both perpendicular to u0 and ω the angle between them.
CameraVector Slerp(const CameraVector& u0, const CameraVector& u1, double t) {
  const double cosine = Dot(u0, u1);
  const CameraVector sideways = Perpendicular(u1, u0);
  const double sine = Length(sideways);
  CameraVector e;
  if (sine >= kParallel) {
    e = Scale(sideways, 1 / sine);
  } else if (cosine > 0) {
    return u0;  // the same direction all the way
  } else {
    e = OppositeTurn(u0);
  }
  const double angle = t * std::atan2(sine, cosine);
  return Add(Scale(u0, std::cos(angle)), Scale(e, std::sin(angle)));
}

CameraVector OrbitLocation(const CameraPose& start, const CameraPose& stop, const CameraVector& lookAt, double t) {
  const CameraVector o0 = Subtract(start.location, start.lookAt);
  const CameraVector o1 = Subtract(stop.location, stop.lookAt);
  const double r0 = Length(o0);
  const double r1 = Length(o1);
  const double radius = r0 * (1 - t) + r1 * t;
  return Add(lookAt, Scale(Slerp(Scale(o0, 1 / r0), Scale(o1, 1 / r1), t), radius));
}

}  // namespace

bool IsEvenStraightMove(const CameraMove& move) {
  return move.acceleration == 0 && !move.orbit && !move.loop && !move.ease;
}

double EaseFraction(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return t * t * (3 - 2 * t);
}

int ClampAcceleration(std::int64_t acceleration) {
  return static_cast<int>(std::clamp<std::int64_t>(acceleration, kMinAcceleration, kMaxAcceleration));
}

double EasedFraction(double t, int acceleration) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;  // (1 - s) + s need not round to 1
  const double s = std::abs(ClampAcceleration(acceleration)) / static_cast<double>(kMaxAcceleration);
  const double curve = acceleration > 0 ? t * t : 2 * t - t * t;
  return (1 - s) * t + s * curve;
}

double FrameFraction(std::int64_t k, std::int64_t n, const CameraMove& move) {
  // In whole numbers first, so the stop and the way back meet their ends
  // exactly: (k+1)/n, or 1 - |2(k+1) - n|/n for a loop.
  const auto step = static_cast<double>(k + 1);
  const auto count = static_cast<double>(n);
  const double even = move.loop ? 1 - std::abs(2 * step - count) / count : step / count;
  return move.ease ? EaseFraction(even) : EasedFraction(even, move.acceleration);
}

CameraVector LerpVector(const CameraVector& start, const CameraVector& stop, double t) {
  return {std::lerp(start.x, stop.x, t), std::lerp(start.y, stop.y, t), std::lerp(start.z, stop.z, t)};
}

ZeroOffset FindZeroOffset(const CameraPose& start, const CameraPose& stop) {
  if (Length(Subtract(start.location, start.lookAt)) == 0) return ZeroOffset::AtStart;
  if (Length(Subtract(stop.location, stop.lookAt)) == 0) return ZeroOffset::AtStop;
  return ZeroOffset::None;
}

CameraPose PoseAtFraction(const CameraPose& start, const CameraPose& stop, double t, bool orbit) {
  if (t == 0) return start;
  if (t == 1) return stop;
  CameraPose pose;
  pose.lookAt = LerpVector(start.lookAt, stop.lookAt, t);
  pose.angle = LerpVector(start.angle, stop.angle, t);
  pose.location = orbit ? OrbitLocation(start, stop, pose.lookAt, t) : LerpVector(start.location, stop.location, t);
  return pose;
}

}  // namespace vistrel
