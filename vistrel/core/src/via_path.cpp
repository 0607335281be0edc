// Via paths: centripetal Catmull–Rom legs and their arc-length table.

#include "vistrel/via_path.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vistrel {

namespace {

constexpr std::size_t kSamples = 256;  // table points per leg

CameraVector Add(const CameraVector& a, const CameraVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
CameraVector Subtract(const CameraVector& a, const CameraVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CameraVector Scale(const CameraVector& v, double factor) { return {v.x * factor, v.y * factor, v.z * factor}; }
double Distance(const CameraVector& a, const CameraVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// a + (b - a)·(t - ta)/(tb - ta), for the Barry–Goldman pyramid.
CameraVector Blend(const CameraVector& a, const CameraVector& b, double ta, double tb, double t) {
  return Add(a, Scale(Subtract(b, a), (t - ta) / (tb - ta)));
}

// The centripetal Catmull–Rom point between p1 and p2 at u in [0, 1], with
// neighbours p0 and p3. Knot intervals are the square roots of the
// distances, kept above a tiny floor so that equal points divide by no zero.
CameraVector CatmullRom(const CameraVector& p0, const CameraVector& p1, const CameraVector& p2, const CameraVector& p3,
                        double u) {
  const auto interval = [](const CameraVector& a, const CameraVector& b) {
    return std::max(std::sqrt(Distance(a, b)), 1e-12);
  };
  const double t0 = 0;
  const double t1 = t0 + interval(p0, p1);
  const double t2 = t1 + interval(p1, p2);
  const double t3 = t2 + interval(p2, p3);
  const double t = t1 + (t2 - t1) * u;
  const CameraVector a1 = Blend(p0, p1, t0, t1, t);
  const CameraVector a2 = Blend(p1, p2, t1, t2, t);
  const CameraVector a3 = Blend(p2, p3, t2, t3, t);
  const CameraVector b1 = Blend(a1, a2, t0, t2, t);
  const CameraVector b2 = Blend(a2, a3, t1, t3, t);
  return Blend(b1, b2, t1, t2, t);
}

// The point on leg `leg` of the curve through `points` at u: the ends take
// a mirrored neighbour, so the first and last legs leave and reach their
// ends without a kink of their own.
CameraVector CurvePoint(const std::vector<CameraVector>& points, std::size_t leg, double u, PathShape shape) {
  const CameraVector& p1 = points[leg];
  const CameraVector& p2 = points[leg + 1];
  if (shape == PathShape::Straight) return LerpVector(p1, p2, u);
  const CameraVector p0 = leg == 0 ? Subtract(Scale(p1, 2), p2) : points[leg - 1];
  const CameraVector p3 = leg + 2 < points.size() ? points[leg + 2] : Subtract(Scale(p2, 2), p1);
  return CatmullRom(p0, p1, p2, p3, u);
}

}  // namespace

ViaPath::ViaPath(std::vector<CameraPose> poses, PathShape shape) : poses_(std::move(poses)), shape_(shape) {
  for (const CameraPose& pose : poses_) {
    locations_.push_back(pose.location);
    lookAts_.push_back(pose.lookAt);
  }
  const std::size_t legs = poses_.size() - 1;
  lengths_.reserve(legs * kSamples + 1);
  lengths_.push_back(0);
  CameraVector last = poses_.front().location;
  for (std::size_t leg = 0; leg < legs; ++leg) {
    for (std::size_t i = 1; i <= kSamples; ++i) {
      const CameraVector next = OnLeg(leg, static_cast<double>(i) / kSamples).location;
      lengths_.push_back(lengths_.back() + Distance(last, next));
      last = next;
    }
  }
  length_ = lengths_.back();
}

CameraPose ViaPath::OnLeg(std::size_t leg, double u) const {
  if (u <= 0) return poses_[leg];
  if (u >= 1) return poses_[leg + 1];
  return {CurvePoint(locations_, leg, u, shape_), CurvePoint(lookAts_, leg, u, shape_),
          LerpVector(poses_[leg].angle, poses_[leg + 1].angle, u)};
}

CameraPose ViaPath::At(double f) const {
  if (f <= 0) return poses_.front();
  if (f >= 1) return poses_.back();
  const auto [leg, u] = Place(f);
  return OnLeg(leg, u);
}

std::size_t ViaPath::LegAt(double f) const {
  if (f <= 0) return 0;
  if (f >= 1) return poses_.size() - 2;
  return Place(f).first;
}

std::pair<std::size_t, double> ViaPath::Place(double f) const {
  const std::size_t legs = poses_.size() - 1;
  // A path of no length moves along its legs' parameters instead.
  if (!(length_ > 0)) {
    const double along = f * static_cast<double>(legs);
    const auto leg = std::min(static_cast<std::size_t>(along), legs - 1);
    return {leg, along - static_cast<double>(leg)};
  }
  const double target = f * length_;
  const auto above = std::upper_bound(lengths_.begin(), lengths_.end(), target);
  const auto index = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, above - lengths_.begin()));
  const std::size_t sample = std::min(index, lengths_.size() - 1);
  const double low = lengths_[sample - 1];
  const double high = lengths_[sample];
  const double within = high > low ? (target - low) / (high - low) : 0;
  const std::size_t leg = (sample - 1) / kSamples;
  const double u = (static_cast<double>((sample - 1) % kSamples) + within) / kSamples;
  return {leg, u};
}

}  // namespace vistrel
