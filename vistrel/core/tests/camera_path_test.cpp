// The camera path: frame fractions for acceleration and loop, straight and
// orbiting poses. Every expected position is worked out here by hand from
// the move's definition, not by the code under test.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "vistrel/camera_path.h"

namespace vistrel {

inline void PrintTo(const CameraVector& v, std::ostream* out) { *out << "<" << v.x << "," << v.y << "," << v.z << ">"; }

namespace {

constexpr double kTolerance = 1e-9;

void ExpectNear(const CameraVector& actual, const CameraVector& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

void ExpectExactly(const CameraVector& actual, const CameraVector& expected, const std::string& what) {
  EXPECT_EQ(actual.x, expected.x) << what;
  EXPECT_EQ(actual.y, expected.y) << what;
  EXPECT_EQ(actual.z, expected.z) << what;
}

CameraPose FramePose(const CameraPose& start, const CameraPose& stop, std::int64_t k, std::int64_t n,
                     const CameraMove& move) {
  return PoseAtFraction(start, stop, FrameFraction(k, n, move), move.orbit);
}

// From 10 in front of the origin to 20 right of a target that rises to y 4:
// the offsets (0,0,-10) and (20,0,0) are a quarter turn apart about y.
const CameraPose kStart{{0, 0, -10}, {0, 0, 0}, {0, 0, 0}};
const CameraPose kStop{{20, 4, 0}, {0, 4, 0}, {0, 90, 0}};

struct MoveCase {
  CameraMove move;
  std::int64_t n, k;
  CameraVector location, lookAt, angle;
};

std::string Describe(const MoveCase& c) {
  return "acceleration " + std::to_string(c.move.acceleration) + (c.move.orbit ? " orbit" : "") +
         (c.move.loop ? " loop" : "") + ", frame " + std::to_string(c.k) + " of " + std::to_string(c.n);
}

TEST(CameraPathTest, FramesLieWhereAccelerationOrbitAndLoopPutThem) {
  const double r = std::sqrt(0.5);                                                        // cos 45° = sin 45°
  const double c8 = std::cos(std::numbers::pi / 8), s8 = std::sin(std::numbers::pi / 8);  // 22.5°
  const std::vector<MoveCase> cases = {
      // Even: frame k at (k+1)/n.
      {{0, false, false}, 4, 0, {5, 1, -7.5}, {0, 1, 0}, {0, 22.5, 0}},
      {{0, false, false}, 4, 3, {20, 4, 0}, {0, 4, 0}, {0, 90, 0}},
      // s = 1: t² speeding up, 2t - t² slowing down; t = 0.5 gives 0.25 and 0.75.
      {{30, false, false}, 4, 1, {5, 1, -7.5}, {0, 1, 0}, {0, 22.5, 0}},
      {{-30, false, false}, 4, 1, {15, 3, -2.5}, {0, 3, 0}, {0, 67.5, 0}},
      // s = 0.5, t = 0.25: 0.5·0.25 + 0.5·0.0625 = 0.15625, and 0.5·0.25 + 0.5·0.4375 = 0.34375.
      {{15, false, false}, 4, 0, {3.125, 0.625, -8.4375}, {0, 0.625, 0}, {0, 14.0625, 0}},
      {{-15, false, false}, 4, 0, {6.875, 1.375, -6.5625}, {0, 1.375, 0}, {0, 30.9375, 0}},
      {{30, false, false}, 4, 3, {20, 4, 0}, {0, 4, 0}, {0, 90, 0}},
      {{-30, false, false}, 4, 3, {20, 4, 0}, {0, 4, 0}, {0, 90, 0}},
      // Beyond the trackbar's range the curve is the range's end.
      {{45, false, false}, 4, 1, {5, 1, -7.5}, {0, 1, 0}, {0, 22.5, 0}},
      // Loop: halfway out at k = 0, the stop at the middle, back at the start.
      {{0, false, true}, 4, 0, {10, 2, -5}, {0, 2, 0}, {0, 45, 0}},
      {{0, false, true}, 4, 1, {20, 4, 0}, {0, 4, 0}, {0, 90, 0}},
      {{0, false, true}, 4, 2, {10, 2, -5}, {0, 2, 0}, {0, 45, 0}},
      {{0, false, true}, 4, 3, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}},
      // The loop's fraction goes through the curve: 0.5 becomes 0.25.
      {{30, false, true}, 4, 0, {5, 1, -7.5}, {0, 1, 0}, {0, 22.5, 0}},
      // Orbit at t = 0.5: target halfway, radius (10 + 20)/2, turned 45°.
      {{0, true, false}, 2, 0, {15 * r, 2, -15 * r}, {0, 2, 0}, {0, 45, 0}},
      {{0, true, false}, 2, 1, {20, 4, 0}, {0, 4, 0}, {0, 90, 0}},
      // All three: loop 0.5, eased to 0.25: radius 12.5, turned 22.5°.
      {{30, true, true}, 4, 0, {12.5 * s8, 1, -12.5 * c8}, {0, 1, 0}, {0, 22.5, 0}},
      {{30, true, true}, 4, 1, {20, 4, 0}, {0, 4, 0}, {0, 90, 0}},
      {{30, true, true}, 4, 3, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const MoveCase& c : cases) {
    const CameraPose pose = FramePose(kStart, kStop, c.k, c.n, c.move);
    ExpectNear(pose.location, c.location, Describe(c) + ": location");
    ExpectNear(pose.lookAt, c.lookAt, Describe(c) + ": look_at");
    ExpectNear(pose.angle, c.angle, Describe(c) + ": angle");
  }
}

// A straight move is lerp, not a sum of steps: the last frame is the stop to
// the last bit, and a loop's last frame the start, for every acceleration.
TEST(CameraPathTest, EveryMoveEndsExactlyAtItsStopOrBackAtItsStart) {
  const CameraPose start{{0.1, -7.3, 1e-3}, {0.7, 0.3, -2.9}, {0.1, 0.2, 0.3}};
  const CameraPose stop{{0.3, 11.1, -0.7}, {-1.9, 0.6, 3.3}, {-0.7, 33.3, 1.1}};
  for (int acceleration = kMinAcceleration; acceleration <= kMaxAcceleration; ++acceleration) {
    for (const bool orbit : {false, true}) {
      for (const std::int64_t n : {1, 3, 7, 10, 1000}) {
        const std::string what = "acceleration " + std::to_string(acceleration) + (orbit ? " orbit" : "") + ", " +
                                 std::to_string(n) + " frames";
        const CameraPose last = FramePose(start, stop, n - 1, n, {acceleration, orbit, false});
        ExpectExactly(last.location, stop.location, what);
        ExpectExactly(last.lookAt, stop.lookAt, what);
        ExpectExactly(last.angle, stop.angle, what);
        const CameraPose back = FramePose(start, stop, n - 1, n, {acceleration, orbit, true});
        ExpectExactly(back.location, start.location, what + " loop");
        if (n % 2 == 0) {
          ExpectExactly(FramePose(start, stop, n / 2 - 1, n, {acceleration, orbit, true}).location, stop.location,
                        what + " loop middle");
        }
      }
    }
  }
}

// The orbit keeps the camera on its radius about the moving target and
// turns it evenly: at each t the offset has length r(t) and makes the angle
// t·ω with the first offset.
TEST(CameraPathTest, AnOrbitTurnsEvenlyOnItsRadius) {
  const CameraPose start{{3, 1, 0}, {1, 1, 0}, {}};  // offset (2,0,0)
  const CameraPose stop{{1, 2, 6}, {1, 2, 2}, {}};   // offset (0,0,4), 90° away
  for (const double t : {0.1, 0.25, 0.5, 0.8}) {
    const CameraPose pose = PoseAtFraction(start, stop, t, true);
    const CameraVector offset{pose.location.x - pose.lookAt.x, pose.location.y - pose.lookAt.y,
                              pose.location.z - pose.lookAt.z};
    const double length = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    EXPECT_NEAR(length, 2 * (1 - t) + 4 * t, kTolerance) << t;
    EXPECT_NEAR(std::acos(offset.x / length), t * std::numbers::pi / 2, kTolerance) << t;
    EXPECT_NEAR(offset.y, 0, kTolerance) << t;
  }
}

// Opposite offsets have no one great circle between them. The turn runs
// about the y axis as POV-Ray's rotate <0, θ, 0> turns (x towards -z, -z
// towards -x); a tilted offset turns about y made perpendicular to it, so it
// swings level to the side; a vertical one turns about x as rotate <θ,0,0>
// does (y towards z).
TEST(CameraPathTest, OppositeOffsetsTurnAboutTheYAxis) {
  const double r = std::sqrt(0.5);
  struct OppositeCase {
    CameraVector offset;  // at the start; the stop's is its opposite
    double t;
    CameraVector location;  // target at the origin
  };
  const std::vector<OppositeCase> cases = {
      {{0, 0, -10}, 0.5, {-10, 0, 0}}, {{0, 0, -10}, 0.25, {-10 * r, 0, -10 * r}},
      {{10, 0, 0}, 0.5, {0, 0, -10}},  {{0, 10, -10}, 0.5, {-10 / r, 0, 0}},
      {{0, 10, 0}, 0.5, {0, 0, 10}},   {{0, -10, 0}, 0.5, {0, 0, -10}},
  };
  for (const OppositeCase& c : cases) {
    const CameraPose start{c.offset, {}, {}};
    const CameraPose stop{{-c.offset.x, -c.offset.y, -c.offset.z}, {}, {}};
    ExpectNear(PoseAtFraction(start, stop, c.t, true).location, c.location,
               "offset <" + std::to_string(c.offset.x) + "," + std::to_string(c.offset.y) + "," +
                   std::to_string(c.offset.z) + "> at " + std::to_string(c.t));
  }
}

TEST(CameraPathTest, AZeroOffsetIsFoundAtEitherEnd) {
  const CameraPose away{{0, 0, -5}, {0, 0, 0}, {}};
  const CameraPose onTarget{{1, 2, 3}, {1, 2, 3}, {}};
  const CameraPose tiny{{1e-300, 0, 0}, {0, 0, 0}, {}};
  EXPECT_EQ(FindZeroOffset(away, away), ZeroOffset::None);
  EXPECT_EQ(FindZeroOffset(onTarget, away), ZeroOffset::AtStart);
  EXPECT_EQ(FindZeroOffset(away, onTarget), ZeroOffset::AtStop);
  EXPECT_EQ(FindZeroOffset(onTarget, onTarget), ZeroOffset::AtStart);
  EXPECT_EQ(FindZeroOffset(tiny, away), ZeroOffset::None);  // small but not zero: it has a direction
  const double r = std::sqrt(0.5);
  ExpectNear(PoseAtFraction(tiny, away, 0.5, true).location, {2.5 * r, 0, -2.5 * r}, "tiny offset");
}

TEST(CameraPathTest, OnlyTheMoveWithoutControlsIsTheEvenStraightOne) {
  EXPECT_TRUE(IsEvenStraightMove({}));
  EXPECT_FALSE(IsEvenStraightMove({1, false, false}));
  EXPECT_FALSE(IsEvenStraightMove({-1, false, false}));
  EXPECT_FALSE(IsEvenStraightMove({0, true, false}));
  EXPECT_FALSE(IsEvenStraightMove({0, false, true}));
  EXPECT_FALSE(IsEvenStraightMove({0, false, false, true}));
}

// Ease: t·t·(3 − 2t), worked out by hand; symmetric, at rest at both ends.
TEST(CameraPathTest, EaseStartsAndStopsAtRest) {
  const std::vector<std::pair<double, double>> values = {{0, 0}, {0.25, 0.15625}, {0.5, 0.5}, {0.75, 0.84375},
                                                         {1, 1}, {0.1, 0.028},    {-1, 0},    {2, 1}};
  for (const auto& [t, eased] : values) EXPECT_DOUBLE_EQ(EaseFraction(t), eased) << t;
  for (double t = 0; t <= 1; t += 1.0 / 64) EXPECT_NEAR(EaseFraction(1 - t), 1 - EaseFraction(t), 1e-15) << t;

  // Eight frames out and back with ease: the steps shrink into the turn and
  // grow out of it, mirror images of each other, the first and last small.
  const CameraMove loop{0, false, true, true};
  std::vector<double> steps;
  double last = 0;
  for (int k = 0; k < 8; ++k) {
    const double fraction = FrameFraction(k, 8, loop);
    steps.push_back(fraction - last);
    last = fraction;
  }
  // g = 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25, 0 eased: 0.15625, 0.5, 0.84375, 1, ...
  const std::vector<double> expected = {0.15625, 0.34375, 0.34375, 0.15625, -0.15625, -0.34375, -0.34375, -0.15625};
  ASSERT_EQ(steps.size(), expected.size());
  for (std::size_t k = 0; k < steps.size(); ++k) EXPECT_NEAR(steps[k], expected[k], 1e-15) << k;
  // Without the loop the acceleration is not used when easing.
  EXPECT_DOUBLE_EQ(FrameFraction(1, 4, {30, false, false, true}), 0.5);
  EXPECT_DOUBLE_EQ(FrameFraction(3, 4, {30, false, false, true}), 1);
}

}  // namespace
}  // namespace vistrel
