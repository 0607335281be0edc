// The motions' arithmetic against values worked out by hand.
#include <gtest/gtest.h>

#include <keyvane/motion.h>

namespace keyvane {
namespace {

using Numbers = std::vector<double>;

TEST(MotionTest, NamesSpellEachMotionAndNothingElse) {
  for (Motion motion : {Motion::Linear, Motion::Ease, Motion::Smooth, Motion::Hold}) {
    EXPECT_EQ(MotionFromName(MotionName(motion)), motion) << MotionName(motion);
  }
  EXPECT_EQ(MotionName(Motion::Smooth), "smooth");
  EXPECT_EQ(MotionFromName("Smooth"), std::nullopt);
  EXPECT_EQ(MotionFromName(""), std::nullopt);
}

struct FractionCase {
  Motion motion;
  double u, s;
};

TEST(MotionTest, FractionOfTheWay) {
  // ease: s = u*u*(3 - 2u): 0.25 -> 0.0625 * 2.5, 0.5 -> 0.25 * 2.
  for (const FractionCase& c :
       {FractionCase{Motion::Linear, 0.25, 0.25}, FractionCase{Motion::Ease, 0, 0},
        FractionCase{Motion::Ease, 0.25, 0.15625}, FractionCase{Motion::Ease, 0.5, 0.5},
        FractionCase{Motion::Ease, 0.75, 0.84375}, FractionCase{Motion::Ease, 1, 1}, FractionCase{Motion::Hold, 0, 0},
        FractionCase{Motion::Hold, 0.99, 0}, FractionCase{Motion::Hold, 1, 1}}) {
    EXPECT_DOUBLE_EQ(MotionFraction(c.motion, c.u), c.s) << MotionName(c.motion) << " at " << c.u;
  }
}

struct TangentCase {
  const char* title;
  Numbers x, y, expected;
};

TEST(MotionTest, MonotoneTangents) {
  const TangentCase cases[] = {
      // Two points: the straight line.
      {"TwoPoints", {1, 5}, {2, 4}, {0.5, 0.5}},
      // Uneven spacing: h = 2, 5, 2 and d = 1, 0.2, -1.5. Inner: w1 = 12,
      // w2 = 9, m1 = 21 / (12 / 1 + 9 / 0.2) = 7/19; d1 * d2 < 0 gives m2 = 0.
      // Ends: m0 = (9 * 1 - 2 * 0.2) / 7 = 43/35, m3 = (9 * -1.5 - 2 * 0.2) / 7 = -139/70.
      {"FourUneven", {1, 3, 8, 10}, {0, 2, 3, 0}, {43.0 / 35, 7.0 / 19, 0, -139.0 / 70}},
      // A peak 1, 0.1, 1: the middle tangent is 0, the ends (12 d0 - 4 d1) / 8.
      {"Valley", {1, 5, 9}, {1, 0.1, 1}, {-0.45, 0, 0.45}},
      // Two equal keyframes: flat between them, and flat at both.
      {"FlatPair", {1, 4, 7}, {2, 2, 5}, {0, 0, 1.5}},
      // m0 = (3 * 1 - 4) / 2 = -0.5 has the wrong sign: 0.
      {"EndSignDiffers", {0, 1, 2}, {0, 1, 5}, {0, 8.0 / 5, 5.5}},
      // m0 = (12 * 1 + 30) / 11 > 3 d0 while d0, d1 differ in sign: 3 d0.
      {"EndLimited", {0, 1, 11}, {0, 1, -299}, {3, 0, -640.0 / 11}},
  };
  for (const TangentCase& c : cases) {
    const Numbers m = MonotoneTangents(c.x, c.y);
    ASSERT_EQ(m.size(), c.expected.size()) << c.title;
    for (std::size_t k = 0; k < m.size(); ++k) EXPECT_NEAR(m[k], c.expected[k], 1e-12) << c.title << " m" << k;
  }
}

TEST(MotionTest, HermiteMeetsItsEndsAndItsMiddle) {
  EXPECT_DOUBLE_EQ(Hermite(1, 1, -0.45, 5, 0.1, 0, 1), 1);
  EXPECT_DOUBLE_EQ(Hermite(1, 1, -0.45, 5, 0.1, 0, 5), 0.1);
  // t = 0.5: (y0 + y1) / 2 + h (m0 - m1) / 8 = 0.55 + 4 * -0.45 / 8.
  EXPECT_DOUBLE_EQ(Hermite(1, 1, -0.45, 5, 0.1, 0, 3), 0.325);
  // With both tangents the slope it is the straight line.
  EXPECT_DOUBLE_EQ(Hermite(0, 0, 2, 4, 8, 2, 1), 2);
}

}  // namespace
}  // namespace keyvane
