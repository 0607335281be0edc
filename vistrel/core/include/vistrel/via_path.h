// vistrel core: a camera path through via points, from the start pose
// through each via pose in order to the stop pose.
//
// The locations are joined by a centripetal Catmull–Rom curve (knots spaced
// by the square root of the distance between points, which has no cusp or
// loop within a segment and no overshoot at close points), or by straight
// segments; the look_at points by the same kind of curve through their own
// points, reached at the same moments as the locations; the angles in
// straight segments. A fraction f of the way is a fraction of the location
// path's length, so the camera's speed is even over long and short legs.
//
// Pure arithmetic, as camera_path.h.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "vistrel/camera_path.h"

namespace vistrel {

enum class PathShape { Smooth, Straight };

class ViaPath {
 public:
  // `poses` holds the start, the via poses and the stop, at least two.
  ViaPath(std::vector<CameraPose> poses, PathShape shape);

  // The pose at fraction f of the location path's length: exactly the
  // start at f <= 0 and the stop at f >= 1, and each via pose where the
  // length up to it is reached (to the table's resolution, 1/256 of a leg).
  CameraPose At(double f) const;

  // The leg (0: start to the first via pose) the pose At(f) lies on: 0 for
  // f <= 0, the last for f >= 1 (at a via pose, either of the two it joins).
  std::size_t LegAt(double f) const;

  // The location path's length (its arc, as the sum of short chords).
  double Length() const { return length_; }

  // The pose on leg `leg` (0: start to the first via pose) at its own
  // parameter u in [0, 1].
  CameraPose OnLeg(std::size_t leg, double u) const;

 private:
  // The leg and its own parameter at fraction f, 0 < f < 1.
  std::pair<std::size_t, double> Place(double f) const;

  std::vector<CameraPose> poses_;
  std::vector<CameraVector> locations_, lookAts_;  // the poses' own, in order
  PathShape shape_;
  // Arc length at each of kSamples+1 parameters of each leg, from the start.
  std::vector<double> lengths_;
  double length_ = 0;
};

}  // namespace vistrel
