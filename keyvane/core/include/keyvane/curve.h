// The curve of one variable over the frames of a series: what the window's
// Curve plot draws, taken from the very value texts the series writer puts
// into the frames (VisitValues), never computed a second way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <keyvane/document.h>

namespace keyvane {

// The most frames a curve draws its lines at. A longer curve is drawn at as
// many frames spread evenly over it, every keyframe among them, so that a
// frame number typed with a digit too many neither freezes the plot nor
// fills the memory.
inline constexpr std::uint64_t kCurveDrawnFrames = 4096;

// One drawn line: a number of the value at each of the curve's drawn frames.
struct CurveLine {
  std::string label;           // "x", "y", "z"; "1", "2", ... for a shape's numbers; the name for one number
  std::vector<double> values;  // values[i] is the number at the frame drawnFrames[i]
};

// Where a value that does not blend takes a new text.
struct CurveStep {
  std::uint64_t frame = 0;  // from 1
  std::string text;         // the value's core (SplitValue), as the frame holds it
};

struct VariableCurve {
  std::uint64_t lastFrame = 0;
  // The frames the lines are drawn at, ascending: every frame 1 .. lastFrame
  // when there are at most kCurveDrawnFrames of them, else kCurveDrawnFrames
  // frames spread evenly from 1 to lastFrame and every keyframe. Empty when
  // there are no lines.
  std::vector<std::uint64_t> drawnFrames;
  // Numbers to draw as lines: a Vector of plain numbers gives one per
  // component; a value whose keyframes are all of one shape with numbers
  // (a plain number, "rgb <1, 0.5, 0>") one per number. Empty otherwise.
  std::vector<CurveLine> lines;
  // Without lines: the frames where the written text changes, the first at
  // frame 1, every one of them however long the curve. Empty when there are
  // lines.
  std::vector<CurveStep> steps;
  // The frames of the keyframes that lie in 1 .. lastFrame, ascending, each
  // once (keyframe texts that are no whole number are left out).
  std::vector<std::uint64_t> keyframes;
};

// Returns the last frame the curve of `var` shows: `frameCount` when it is
// not 0, else the greatest keyframe frame (at least 1).
std::uint64_t CurveLastFrame(const AnimVariable& var, std::uint32_t frameCount);

// Returns the curve of `var` over the frames 1 .. CurveLastFrame(var,
// frameCount). A variable without keyframes has no lines and no steps.
// Takes time in proportion to the frames and memory in proportion to
// kCurveDrawnFrames and the steps. `var` is not changed.
VariableCurve CurveOf(const AnimVariable& var, std::uint32_t frameCount);

// Returns `valueText` with the number that line `line` of its curve draws
// (a Vector's component, a shape's number, a Float's one number) written as
// `number`, every other character as it stands, the statement end too.
// Returns none when the text has no such number.
std::optional<std::string> ReplaceCurveNumber(std::string_view valueText, std::size_t line, std::string_view number);

}  // namespace keyvane
