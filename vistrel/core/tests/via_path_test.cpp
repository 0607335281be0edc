// Paths through via points: through every point, even speed over uneven
// legs, no loop at close points, straight legs as worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vistrel/via_path.h"

namespace vistrel {
namespace {

CameraPose At(double x, double y, double z) { return {{x, y, z}, {x, y, z + 1}, {0, 0, 0}}; }

double Distance(const CameraVector& a, const CameraVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

TEST(ViaPath, StraightLegsAsWorkedOutByHand) {
  // 10 along x, then 5 along y: 15 in all.
  const ViaPath path({At(0, 0, 0), At(10, 0, 0), At(10, 5, 0)}, PathShape::Straight);
  EXPECT_NEAR(path.Length(), 15, 1e-9);
  const std::vector<std::pair<double, CameraVector>> points = {
      {0, {0, 0, 0}}, {1.0 / 3, {5, 0, 0}}, {2.0 / 3, {10, 0, 0}}, {0.8, {10, 2, 0}}, {1, {10, 5, 0}}};
  for (const auto& [f, location] : points) {
    const CameraPose pose = path.At(f);
    EXPECT_NEAR(Distance(pose.location, location), 0, 1e-9) << f;
    EXPECT_NEAR(pose.lookAt.z, 1, 1e-9) << f;  // the look_at points follow their own legs
  }
}

TEST(ViaPath, TheLegOfAFraction) {
  // 10 along x, then 5 along y: the via point at 2/3.
  const ViaPath path({At(0, 0, 0), At(10, 0, 0), At(10, 5, 0)}, PathShape::Straight);
  for (const auto& [f, leg] : std::vector<std::pair<double, std::size_t>>{
           {-1, 0}, {0, 0}, {0.5, 0}, {0.66, 0}, {0.67, 1}, {0.8, 1}, {1, 1}, {2, 1}}) {
    EXPECT_EQ(path.LegAt(f), leg) << f;
  }
}

TEST(ViaPath, ASmoothPathPassesThroughEveryPointAndEndsExactly) {
  const std::vector<CameraPose> poses = {At(0, 0, 0), At(4, 3, 0), At(4, 3, 8), At(-2, 0, 8)};
  const ViaPath path(poses, PathShape::Smooth);
  EXPECT_EQ(path.At(0).location.x, 0);
  EXPECT_EQ(path.At(1).location.x, -2);
  EXPECT_EQ(path.At(1).location.z, 8);
  for (std::size_t i = 1; i + 1 < poses.size(); ++i) {
    double nearest = 1e9;
    for (int k = 0; k <= 100000; ++k)
      nearest = std::min(nearest, Distance(path.At(k / 100000.0).location, poses[i].location));
    EXPECT_LT(nearest, 1e-3) << "via point " << i;
  }
  // Longer than the straight legs (5 + 8 + 6.7), as a curve through them is.
  EXPECT_GT(path.Length(), 5 + 8 + std::hypot(6.0, 3.0));
}

// Frames spread by distance: the steps between 60 frames on legs of 1, 10
// and 1 are equal within 1 %.
TEST(ViaPath, FramesAreEvenlySpacedOverUnevenLegs) {
  for (const PathShape shape : {PathShape::Smooth, PathShape::Straight}) {
    const ViaPath path({At(0, 0, 0), At(1, 0, 0), At(1, 10, 0), At(2, 10, 0)}, shape);
    constexpr int kFrames = 60;
    std::vector<double> steps;
    for (int k = 0; k < kFrames; ++k) {
      // Along the curve: the arc between frames, by fine chords.
      double arc = 0;
      for (int j = 0; j < 50; ++j) {
        const double a = (k + j / 50.0) / kFrames, b = (k + (j + 1) / 50.0) / kFrames;
        arc += Distance(path.At(a).location, path.At(b).location);
      }
      steps.push_back(arc);
    }
    const double even = path.Length() / kFrames;
    for (int k = 0; k < kFrames; ++k) EXPECT_NEAR(steps[k], even, even * 0.01) << "frame " << k;
  }
}

// Close points on a line: the centripetal curve stays on it and goes one way
// (no loop, no cusp, no overshoot past the close pair).
TEST(ViaPath, ClosePointsMakeNoLoop) {
  const ViaPath path({At(0, 0, 0), At(1, 0, 0), At(1.001, 0, 0), At(2, 0, 0)}, PathShape::Smooth);
  double last = -1;
  for (int k = 0; k <= 2000; ++k) {
    const CameraVector p = path.At(k / 2000.0).location;
    EXPECT_NEAR(p.y, 0, 1e-12);
    EXPECT_GE(p.x, last - 1e-12) << k;
    last = p.x;
  }
}

}  // namespace
}  // namespace vistrel
