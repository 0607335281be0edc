// The motions' arithmetic. The monotone cubic is the piecewise cubic Hermite
// whose tangents keep every interval between its two keyframe values: a
// radius keyed 1, 0.1, 1 never turns negative, two equal keyframes hold the
// value flat.
#include <keyvane/motion.h>

#include <array>
#include <cmath>

namespace keyvane {

namespace {

constexpr std::array<std::string_view, 4> kMotionNames = {"linear", "ease", "smooth", "hold"};

int Sign(double value) { return (value > 0) - (value < 0); }

// The end tangent at x[0] from the first two intervals (h0, d0) and (h1, d1).
double EndTangent(double h0, double d0, double h1, double d1) {
  const double m = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
  if (Sign(m) != Sign(d0)) return 0;
  if (Sign(d0) != Sign(d1) && std::abs(m) > 3 * std::abs(d0)) return 3 * d0;
  return m;
}

}  // namespace

std::string_view MotionName(Motion motion) { return kMotionNames[static_cast<std::size_t>(motion)]; }

std::optional<Motion> MotionFromName(std::string_view name) {
  for (std::size_t i = 0; i < kMotionNames.size(); ++i) {
    if (kMotionNames[i] == name) return static_cast<Motion>(i);
  }
  return std::nullopt;
}

double MotionFraction(Motion motion, double u) {
  switch (motion) {
    case Motion::Ease:
      return u * u * (3 - 2 * u);
    case Motion::Hold:
      return u >= 1 ? 1 : 0;
    case Motion::Linear:
    case Motion::Smooth:
      break;
  }
  return u;
}

std::vector<double> MonotoneTangents(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = x.size();
  std::vector<double> h(n - 1), d(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    h[k] = x[k + 1] - x[k];
    d[k] = (y[k + 1] - y[k]) / h[k];
  }
  std::vector<double> m(n);
  if (n == 2) {
    m[0] = m[1] = d[0];
    return m;
  }
  for (std::size_t k = 1; k + 1 < n; ++k) {
    if (d[k - 1] * d[k] <= 0) {
      m[k] = 0;
      continue;
    }
    const double w1 = 2 * h[k] + h[k - 1];
    const double w2 = h[k] + 2 * h[k - 1];
    m[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k]);
  }
  m[0] = EndTangent(h[0], d[0], h[1], d[1]);
  // The last end mirrored: the same estimate from the last two intervals,
  // seen from the end (the slopes' signs and sizes are unchanged).
  m[n - 1] = EndTangent(h[n - 2], d[n - 2], h[n - 3], d[n - 3]);
  return m;
}

double Hermite(double x0, double y0, double m0, double x1, double y1, double m1, double x) {
  const double h = x1 - x0;
  const double t = (x - x0) / h;
  const double t2 = t * t;
  const double t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * m0 + (-2 * t3 + 3 * t2) * y1 + (t3 - t2) * h * m1;
}

}  // namespace keyvane
