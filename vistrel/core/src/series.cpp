// Camera path and series writer: the checks before a run, the three spans a
// frame replaces, and the frame files themselves.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "series_internal.h"
#include "suite/frame_file.h"
#include "suite/include_paths.h"
#include "suite/paths.h"
#include "suite/series_guard.h"
#include "text_util.h"
#include "vistrel/camera_expression.h"
#include "vistrel/camera_path.h"
#include "vistrel/keyword_search.h"
#include "vistrel/scene.h"
#include "vistrel/series.h"
#include "vistrel/state.h"
#include "vistrel/vector_text.h"
#include "vistrel/via_path.h"
#include "vistrel/window.h"

namespace vistrel {

namespace {

constexpr std::size_t kRowCount = 4;  // location, look_at, cam_angle, focal_point
constexpr std::array<std::string_view, kRowCount> kKeywords{kLocationKeyword, kLookAtKeyword, kAngleKeyword,
                                                            kFocalPointKeyword};
// What each span becomes: the marker turns into a rotate statement.
constexpr std::array<std::string_view, kRowCount> kReplacementNames{kLocationKeyword, kLookAtKeyword, kRotateKeyword,
                                                                    kFocalPointKeyword};
constexpr std::size_t kLookAtRow = 1;
constexpr std::size_t kAngleRow = 2;
constexpr std::size_t kFocalRow = 3;

// A frame's spans, in row order. The angle span is absent when the scene has
// no angle, and when its angle is a rotate and no stop angle was entered (the
// rotate then stands in every frame as the scene has it); the look_at span
// is absent for a camera that LooksAlongDirection, the focal_point span
// without a stop focal point; location is always there.
using SeriesSpans = std::array<std::optional<VectorSpan>, kRowCount>;

struct PathRow {
  CameraVector start;  // position of the frame last written
  CameraVector stop;
  CameraVector step;
  CameraVector origin;  // the start the move began at
  // KeptDecimals of the row's start: the scene's own numbers are written
  // as they are, a typed stop in today's 4 decimals.
  int decimals = 4;
};

struct InputCheck {
  bool fails;
  const char* text;
  const char* title;
};

struct SignedDigits {
  bool negative = false;
  std::string_view digits;  // without leading zeros; empty for zero
};

SignedDigits IntegerTextDigits(std::string_view text) {
  std::size_t i = LeadingSpaceLength(text);
  SignedDigits result;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    result.negative = text[i] == '-';
    ++i;
  }
  std::size_t end = i;
  while (end < text.size() && IsDigit(text[end])) ++end;
  while (i < end && text[i] == '0') ++i;
  result.digits = text.substr(i, end - i);
  return result;
}

// A number text's digits without its point: the integer text's rule, and
// after its digits a '.' and the digits of a fraction ("29.97" is 2997 with
// 2 decimals, ".5" is 5 with 1).
struct DecimalDigits {
  bool negative = false;
  std::string digits;  // without leading zeros; empty for zero
  std::size_t decimals = 0;
};

DecimalDigits DecimalTextDigits(std::string_view text) {
  const SignedDigits whole = IntegerTextDigits(text);
  DecimalDigits result{whole.negative, std::string(whole.digits), 0};
  // The point follows the whole part's digits (leading zeros included).
  std::size_t at = LeadingSpaceLength(text);
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  if (at == text.size() || text[at] != '.') return result;
  for (++at; at < text.size() && IsDigit(text[at]); ++at) {
    result.digits += text[at];
    ++result.decimals;
  }
  result.digits.erase(0, std::min(result.digits.find_first_not_of('0'), result.digits.size()));
  return result;
}

// The whole number nearest to digits / 10^decimals, a half rounded up.
std::string RoundedDigits(const std::string& digits, std::size_t decimals) {
  if (decimals == 0) return digits;
  if (digits.size() < decimals) return "0";
  std::string whole = digits.substr(0, digits.size() - decimals);
  if (digits[digits.size() - decimals] >= '5') {
    std::size_t at = whole.size();
    while (at > 0 && whole[at - 1] == '9') whole[--at] = '0';
    if (at == 0) {
      whole.insert(whole.begin(), '1');
    } else {
      ++whole[at - 1];
    }
  }
  const std::size_t first = whole.find_first_not_of('0');
  return first == std::string::npos ? "0" : whole.substr(first);
}

// Product of two non-negative decimal digit strings, schoolbook.
std::string MultiplyDigits(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return "0";
  std::string product(a.size() + b.size(), 0);  // digit values, least significant last
  for (std::size_t i = a.size(); i-- > 0;) {
    int carry = 0;
    for (std::size_t j = b.size(); j-- > 0;) {
      const std::size_t at = i + j + 1;
      const int sum = product[at] + (a[i] - '0') * (b[j] - '0') + carry;
      product[at] = static_cast<char>(sum % 10);
      carry = sum / 10;
    }
    product[i] = static_cast<char>(product[i] + carry);
  }
  for (char& digit : product) digit = static_cast<char>(digit + '0');
  return product.substr(product.find_first_not_of('0'));
}

bool HasAngleMarker(const CameraScene& scene) { return FindVectorSpan(scene.lowerText, kAngleKeyword).has_value(); }

void ShowWarning(CameraWindow& window, const std::string& text, const std::string& title) {
  window.ShowMessage(text, title, MessageKind::OkWarning);
}

void ShowFileError(CameraWindow& window, const std::string& text) {
  window.ShowMessage(text, "File Open Error", MessageKind::Ok);
}

// The scene's angle span, if the series replaces it: the marker always, a
// rotate only when there is a stop angle to move it to.
std::optional<VectorSpan> ReplacedAngleSpan(std::string_view lowerText, const std::string& stopAngle) {
  const std::optional<AngleSpan> angle = FindAngleSpan(lowerText);
  if (!angle || (!angle->marker && stopAngle.empty())) return std::nullopt;
  return angle->span;
}

// Each keyword's first whole-word occurrence (the one the scanner took) must
// lie at or after the end of the previous span, so the spans follow one
// another and the values replaced are the values loaded. On failure shows
// "Error looking for %s." naming the keyword and gives nothing. The
// focal_point, moved only towards a stop focal point, may stand anywhere
// that is none of the other spans.
std::optional<SeriesSpans> FindSeriesSpans(const CameraState& state, CameraWindow& window) {
  const CameraScene& scene = state.scene;
  const std::string& stopLookAt = state.acceptedStopLookAt;
  const std::string& stopAngle = state.acceptedStopAngle;
  const bool orbit = state.fields.rotate;
  SeriesSpans spans;
  std::size_t previousEnd = 0;
  for (std::size_t row = 0; row < kRowCount; ++row) {
    std::optional<VectorSpan> span;
    if (row == kFocalRow) {
      if (state.fields.focalPoint.empty()) continue;
      const std::optional<CameraExpression> found = FindCameraExpression(scene.sceneText, kFocalPointKeyword);
      const bool apart = found && std::all_of(spans.begin(), spans.end(), [&](const std::optional<VectorSpan>& other) {
                           return !other || found->span.end <= other->keyword || other->end <= found->span.keyword;
                         });
      if (!found || found->startText.empty() || !apart) {
        ShowParseError(window, kFocalPointKeyword);
        return std::nullopt;
      }
      spans[row] = found->span;
      continue;
    }
    if (row == kAngleRow) {
      span = ReplacedAngleSpan(scene.lowerText, stopAngle);
    } else if (const std::optional<CameraExpression> found = FindCameraExpression(scene.sceneText, kKeywords[row]);
               found && !found->startText.empty()) {
      span = found->span;
    }
    if (!span && row == kLookAtRow && LooksAlongDirection(scene)) {
      // A camera without a look_at keeps its direction; a stop look_at for
      // it, or an orbit about a point it does not have, is refused.
      if (!stopLookAt.empty() || orbit) {
        ShowParseError(window, kLookAtKeyword);
        return std::nullopt;
      }
      continue;
    }
    if (!span && row == kAngleRow) {
      // A stop angle for a scene with no angle to move is refused.
      if (!stopAngle.empty() && !FindAngleSpan(scene.lowerText)) {
        ShowParseError(window, kAngleKeyword);
        return std::nullopt;
      }
      continue;
    }
    if (!span || span->keyword < previousEnd) {
      ShowParseError(window, kKeywords[row]);
      return std::nullopt;
    }
    spans[row] = span;
    previousEnd = span->end;
  }
  return spans;
}

// Each row's start and stop text: the Vector text loaded from the scene and
// the accepted stop text.
std::array<std::pair<const std::string*, const std::string*>, kRowCount> RowTexts(const CameraState& state) {
  return {{{&state.scene.startLocation, &state.acceptedStopLocation},
           {&state.scene.startLookAt, &state.acceptedStopLookAt},
           {&state.scene.startAngle, &state.acceptedStopAngle},
           {&state.scene.startFocalPoint, &state.fields.focalPoint}}};
}

// Every value the run moves must be plain numbers: a name or an expression
// in the scene, or typed as a stop, has no value vistrel could step. The
// scene's text is quoted as it stands there, case and all. On failure shows
// "The camera's %s holds %s, ..." ("Parse Error") for the first such text.
bool HoldsPlainNumbers(const CameraState& state, const SeriesSpans& spans, CameraWindow& window) {
  const auto texts = RowTexts(state);
  for (std::size_t row = 0; row < kRowCount; ++row) {
    if (!spans[row]) continue;
    const VectorSpan& span = *spans[row];
    std::string inScene = state.scene.sceneText.substr(span.open, span.end - span.open);
    // A location or look_at expression the scene holds has its value as its
    // start text; one that cannot be read says why.
    if (row != kAngleRow) {
      const std::optional<CameraExpression> found = FindCameraExpression(state.scene.sceneText, kKeywords[row]);
      if (found && found->value) {
        inScene = *texts[row].first;
      } else if (found && !ReadPlainVector(*texts[row].first)) {
        window.ShowMessage("The camera's " + std::string(kKeywords[row]) + " holds " + found->quoted +
                               ", which vistrel cannot move: " + found->reason + ".",
                           "Parse Error", MessageKind::Ok);
        return false;
      }
    }
    // The angle is the marker's, or that of the rotate after look_at.
    const bool rotate =
        row == kAngleRow && state.scene.lowerText.compare(span.keyword, kAngleKeyword.size(), kAngleKeyword) != 0;
    const std::string_view keyword = rotate ? kRotateKeyword : kKeywords[row];
    for (const std::string& text : {inScene, *texts[row].second}) {
      if (ReadPlainVector(text)) continue;
      window.ShowMessage("The camera's " + std::string(keyword) + " holds " + text +
                             ", which vistrel cannot move; write it as plain numbers.",
                         "Parse Error", MessageKind::Ok);
      return false;
    }
  }
  return true;
}

// The rows' positions from texts HoldsPlainNumbers accepted.
std::array<PathRow, kRowCount> BuildCameraPath(const CameraState& state, std::int64_t frameCount) {
  const auto texts = RowTexts(state);
  const auto n = static_cast<double>(frameCount);
  std::array<PathRow, kRowCount> path;
  for (std::size_t row = 0; row < kRowCount; ++row) {
    const CameraVector start = ReadPlainVector(*texts[row].first).value_or(CameraVector{});
    const CameraVector stop = ReadPlainVector(*texts[row].second).value_or(CameraVector{});
    path[row] = {start,
                 stop,
                 {(stop.x - start.x) / n, (stop.y - start.y) / n, (stop.z - start.z) / n},
                 start,
                 KeptDecimals(start)};
  }
  return path;
}

// The even straight move: positions accumulate frame by frame (z, then y,
// then x), not recomputed, as the series always has.
void AdvanceRow(PathRow& row) {
  row.start.z += row.step.z;
  row.start.y += row.step.y;
  row.start.x += row.step.x;
}

CameraPose PathEnd(const std::array<PathRow, kRowCount>& path, CameraVector PathRow::*end) {
  return {path[0].*end, path[1].*end, path[2].*end};
}

// The move the window's controls ask for: the Acceleration field's integer
// text clamped to the trackbar's range, Rotate for an orbit, Loop, Ease.
CameraMove MoveOfFields(const CameraFields& fields) {
  return {ClampAcceleration(IntegerTextValue(fields.acceleration)), fields.rotate, fields.loop, fields.ease};
}

// An orbit about a look_at point the camera stands on has no direction to
// start or end in.
bool CheckOrbitOffsets(const std::array<PathRow, kRowCount>& path, CameraWindow& window) {
  const ZeroOffset zero = FindZeroOffset(PathEnd(path, &PathRow::start), PathEnd(path, &PathRow::stop));
  if (zero == ZeroOffset::None) return true;
  ShowWarning(window,
              zero == ZeroOffset::AtStart
                  ? "Rotate needs the camera away from the point it looks at, but the start location is the "
                    "start look_at point."
                  : "Rotate needs the camera away from the point it looks at, but the stop location is the "
                    "stop look_at point.",
              "Rotate Error");
  return false;
}

// The scene text with every span replaced; all else byte for byte.
std::string FrameText(const std::string& sceneText, const SeriesSpans& spans,
                      const std::array<PathRow, kRowCount>& path) {
  std::string frame;
  frame.reserve(sceneText.size() + 64);
  // The rows in text order: the focal point may stand before the others.
  std::vector<std::size_t> rows;
  for (std::size_t row = 0; row < kRowCount; ++row) {
    if (spans[row]) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end(),
            [&](std::size_t a, std::size_t b) { return spans[a]->keyword < spans[b]->keyword; });
  std::size_t copied = 0;
  for (const std::size_t row : rows) {
    frame.append(sceneText, copied, spans[row]->keyword - copied);
    frame += ReplacementText(kReplacementNames[row], path[row].start, path[row].decimals);
    copied = spans[row]->end;
  }
  frame.append(sceneText, copied);
  return frame;
}

}  // namespace

std::int64_t IntegerTextValue(std::string_view text) {
  const SignedDigits number = IntegerTextDigits(text);
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(number.digits.data(), number.digits.data() + number.digits.size(), magnitude);
  (void)end;
  constexpr std::uint64_t kMaxMagnitude = std::numeric_limits<std::int64_t>::max();
  if (error == std::errc::result_out_of_range || magnitude > kMaxMagnitude) {
    return number.negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return number.negative ? -value : value;
}

std::string FrameCountText(std::string_view fps, std::string_view time) {
  const DecimalDigits a = DecimalTextDigits(fps);
  const DecimalDigits b = DecimalTextDigits(time);
  std::string product = RoundedDigits(MultiplyDigits(a.digits, b.digits), a.decimals + b.decimals);
  const bool negative = a.negative != b.negative && product != "0";
  return negative ? "-" + product : product;
}

namespace {

// A positive finite number text (blanks around it allowed); nothing else.
std::optional<double> PositiveNumber(std::string_view text) {
  const std::size_t first = LeadingSpaceLength(text);
  text.remove_prefix(first);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value > 0) || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

double LocationPathLength(const CameraPose& start, const CameraPose& stop, bool orbit) {
  if (!orbit)
    return std::hypot(stop.location.x - start.location.x, stop.location.y - start.location.y,
                      stop.location.z - start.location.z);
  // The orbit's arc, as the sum of many short chords.
  constexpr int kPieces = 4096;
  double length = 0;
  CameraVector last = start.location;
  for (int piece = 1; piece <= kPieces; ++piece) {
    const CameraVector next = PoseAtFraction(start, stop, static_cast<double>(piece) / kPieces, true).location;
    length += std::hypot(next.x - last.x, next.y - last.y, next.z - last.z);
    last = next;
  }
  return length;
}

std::optional<std::string> VelocityFrameCount(const CameraState& state) {
  const std::optional<double> velocity = PositiveNumber(state.fields.velocity);
  const std::optional<double> fps = PositiveNumber(state.fields.fps);
  const std::optional<CameraVector> startLocation = ReadPlainVector(state.scene.startLocation);
  const std::optional<CameraVector> stopLocation = ReadPlainVector(state.acceptedStopLocation);
  if (!velocity || !fps || !startLocation || !stopLocation) return std::nullopt;
  CameraPose start{*startLocation, ReadPlainVector(state.scene.startLookAt).value_or(CameraVector{}), {}};
  CameraPose stop{*stopLocation, ReadPlainVector(state.acceptedStopLookAt).value_or(CameraVector{}), {}};
  const bool orbit = state.fields.rotate && FindZeroOffset(start, stop) == ZeroOffset::None;
  double length = 0;
  if (state.via.empty()) {
    length = LocationPathLength(start, stop, orbit);
  } else {
    // Through the via points: their path's length.
    std::vector<CameraPose> poses{start};
    for (const ViaPoint& via : state.via) {
      const std::optional<CameraVector> location = ReadPlainVector(via.location);
      const std::optional<CameraVector> lookAt = ReadPlainVector(via.lookAt);
      if (!location || !lookAt) return std::nullopt;
      poses.push_back({*location, *lookAt, {}});
    }
    poses.push_back(stop);
    length = ViaPath(poses, state.fields.straightPath ? PathShape::Straight : PathShape::Smooth).Length();
  }
  const double frames = length / *velocity * *fps;
  if (!std::isfinite(frames) || frames >= 9.2e18) return std::nullopt;
  return std::to_string(static_cast<std::int64_t>(std::floor(frames + 0.5)));
}

// "%06d": at least six characters, a minus sign among them, zeros after it.
std::string SeriesFileName(std::string_view prefix, std::int64_t frame) {
  constexpr std::size_t kWidth = 6;
  std::string number = std::to_string(frame);
  if (number.size() < kWidth) number.insert(frame < 0 ? 1 : 0, kWidth - number.size(), '0');
  return std::string(prefix) + number + ".pov";
}

namespace {

// The checks before a series in order; the prefix check only when the run
// writes files.
bool CheckInputs(const CameraState& state, CameraWindow& window, bool needsPrefix) {
  const CameraFields& f = state.fields;
  // A camera without a look_at needs neither a start nor a stop look_at.
  const bool noLookAt = state.scene.loaded == "YES" && LooksAlongDirection(state.scene);
  const std::array<InputCheck, 8> checks{{
      {state.scene.loaded == "NO", "You must first load a file", "No File Error"},
      {f.frameCount.empty(), "You must first give a number of steps.", "Missing Steps"},
      {needsPrefix && f.seriesPrefix.empty(), "You must first enter a Series Prefix", "Missing Prefix"},
      {f.startLocation.empty(), "You must first open a .pov file", "File Not Loaded or Invalid Data"},
      {f.stopLocation.empty(), "You must first enter an ending camera location\n<x,y,z>", "Missing Location"},
      {f.startLookAt.empty() && !noLookAt, "You must first open a .pov scene file", "File Not Loaded or Invalid Data"},
      {f.stopLookAt.empty() && !noLookAt, "You must first enter an ending\nlook at position\n<x,y,z>",
       "Missing Ending Position"},
      // The scene moves its cam_angle marker only towards an entered angle.
      {state.acceptedStopAngle.empty() && HasAngleMarker(state.scene),
       "You must first enter an ending camera angle\n<x,y,z>", "Missing Angle"},
  }};
  for (const InputCheck& check : checks) {
    if (check.fails) {
      ShowWarning(window, check.text, check.title);
      return false;
    }
  }
  return true;
}

// The frame count of a run, or nothing after showing why there is none.
std::optional<std::int64_t> CheckedFrameCount(const CameraState& state, CameraWindow& window) {
  const std::int64_t n = IntegerTextValue(state.fields.frameCount);
  if (n > std::numeric_limits<int>::max()) {
    ShowWarning(window, "Too many frames", "Step Size Error");
    return std::nullopt;
  }
  if (n < 1) {
    ShowWarning(window, "Step Size needs to be larger than 0", "Step Size Error");
    return std::nullopt;
  }
  return n;
}

// What a run has found and checked before its first frame: the frame count,
// the spans it replaces, the move, and the rows at the start.
struct PreparedRun {
  std::int64_t frameCount;
  SeriesSpans spans;
  CameraMove move;
  std::array<PathRow, kRowCount> path;
  std::optional<ViaPath> via;  // with via points: the path through them
};

// The poses of a path through the via points: the start, each via point
// (a via point without an angle takes the angle lying, by location
// distance, between the nearest given ones), the stop. Nothing after
// showing the first via text that is not plain numbers, or for Rotate,
// which turns about one look_at point between two cameras.
std::optional<std::vector<CameraPose>> ViaPoses(const CameraState& state, const CameraPose& start,
                                                const CameraPose& stop, CameraWindow& window) {
  if (state.fields.rotate) {
    ShowWarning(window, "Rotate turns about one look_at point between two cameras; remove the via points to use it.",
                "Rotate Error");
    return std::nullopt;
  }
  std::vector<CameraPose> poses{start};
  std::vector<bool> angleGiven{true};
  for (std::size_t i = 0; i < state.via.size(); ++i) {
    const ViaPoint& via = state.via[i];
    CameraPose pose;
    const std::array<std::tuple<const std::string*, CameraVector*, const char*>, 3> texts{
        {{&via.location, &pose.location, "location"},
         {&via.lookAt, &pose.lookAt, "look_at"},
         {&via.angle, &pose.angle, "angle"}}};
    for (const auto& [text, value, name] : texts) {
      if (text == &via.angle && text->empty()) continue;
      const std::optional<CameraVector> read = ReadPlainVector(*text);
      if (!read) {
        window.ShowMessage("Via point " + std::to_string(i + 1) + "'s " + name + " holds " + *text +
                               ", which vistrel cannot move; write it as plain numbers.",
                           "Parse Error", MessageKind::Ok);
        return std::nullopt;
      }
      *value = *read;
    }
    poses.push_back(pose);
    angleGiven.push_back(!via.angle.empty());
  }
  poses.push_back(stop);
  angleGiven.push_back(true);
  // Angles not given: by the location distance between the given ones.
  std::vector<double> along{0};
  for (std::size_t i = 1; i < poses.size(); ++i) {
    const CameraVector& a = poses[i - 1].location;
    const CameraVector& b = poses[i].location;
    along.push_back(along.back() + std::hypot(b.x - a.x, b.y - a.y, b.z - a.z));
  }
  for (std::size_t i = 1; i + 1 < poses.size(); ++i) {
    if (angleGiven[i]) continue;
    std::size_t before = i, after = i;
    while (!angleGiven[before]) --before;
    while (!angleGiven[after]) ++after;
    const double span = along[after] - along[before];
    const double t = span > 0 ? (along[i] - along[before]) / span : 0;
    poses[i].angle = LerpVector(poses[before].angle, poses[after].angle, t);
  }
  return poses;
}

// The checks of a run in order (the prefix only when it writes files), the
// frame count, the spans, plain numbers, the move, the path and an orbit's
// offsets; nothing after showing the first that fails.
std::optional<PreparedRun> PrepareRun(const CameraState& state, CameraWindow& window, bool needsPrefix) {
  if (!CheckInputs(state, window, needsPrefix)) return std::nullopt;
  const std::optional<std::int64_t> count = CheckedFrameCount(state, window);
  if (!count) return std::nullopt;
  const std::optional<SeriesSpans> spans = FindSeriesSpans(state, window);
  if (!spans || !HoldsPlainNumbers(state, *spans, window)) return std::nullopt;
  PreparedRun run{*count, *spans, MoveOfFields(state.fields), BuildCameraPath(state, *count), std::nullopt};
  if (!state.via.empty()) {
    const std::optional<std::vector<CameraPose>> poses =
        ViaPoses(state, PathEnd(run.path, &PathRow::start), PathEnd(run.path, &PathRow::stop), window);
    if (!poses) return std::nullopt;
    run.via.emplace(*poses, state.fields.straightPath ? PathShape::Straight : PathShape::Smooth);
    return run;
  }
  if (run.move.orbit && !CheckOrbitOffsets(run.path, window)) return std::nullopt;
  return run;
}

// The settings of a move that outlast its series: FPS, Time and the frame
// count they give, Acceleration, Velocity, Loop, Rotate and Ease.
void KeepMoveSettings(const CameraFields& typed, CameraFields& fields) {
  for (std::string CameraFields::*text : {&CameraFields::fps, &CameraFields::time, &CameraFields::frameCount,
                                          &CameraFields::acceleration, &CameraFields::velocity}) {
    fields.*text = typed.*text;
  }
  for (bool CameraFields::*flag :
       {&CameraFields::loop, &CameraFields::rotate, &CameraFields::ease, &CameraFields::straightPath}) {
    fields.*flag = typed.*flag;
  }
}

// Places the rows at frame k's fraction of a move that is not the even
// straight one: on the via path when there is one.
void PlaceRows(std::array<PathRow, kRowCount>& path, const CameraPose& start, const CameraPose& stop, std::int64_t k,
               std::int64_t n, const CameraMove& move, const std::optional<ViaPath>& via) {
  const double fraction = FrameFraction(k, n, move);
  const CameraPose pose = via ? via->At(fraction) : PoseAtFraction(start, stop, fraction, move.orbit);
  path[0].start = pose.location;
  path[1].start = pose.lookAt;
  path[2].start = pose.angle;
  // The focal point moves with the camera, in a straight line.
  path[kFocalRow].start =
      fraction == 1 ? path[kFocalRow].stop : LerpVector(path[kFocalRow].origin, path[kFocalRow].stop, fraction);
}

}  // namespace

bool CheckSeriesInputs(const CameraState& state, CameraWindow& window) { return CheckInputs(state, window, true); }

bool WriteSeries(CameraState& state, CameraWindow& window, const std::string& folder) {
  return WriteSeriesFromFrame(state, window, 0, folder);
}

bool WriteSeriesFromFrame(CameraState& state, CameraWindow& window, std::int64_t firstFrame,
                          const std::string& folder) {
  std::optional<PreparedRun> run = PrepareRun(state, window, true);
  if (!run) return false;
  const std::int64_t n = run->frameCount;
  const CameraMove& move = run->move;
  std::array<PathRow, kRowCount>& path = run->path;
  const std::string& sceneText = state.scene.sceneText;  // unchanged until the reload
  const std::string prefix = state.fields.seriesPrefix;
  const auto framePath = [&](std::int64_t frame) { return suite::PathInFolder(folder, SeriesFileName(prefix, frame)); };
  if (const auto scene = suite::FrameThatIsScene(state.scene.path, firstFrame, n, framePath)) {
    ShowFileError(window, "Cannot overwrite the open scene: " + SeriesFileName(prefix, *scene));
    return false;
  }

  // A series into a folder that does not exist makes it; one away from the
  // scene names the scene's include files from its own folder, its spans
  // moved with them.
  const std::string frameFolder = suite::FolderOf(framePath(firstFrame));
  suite::MakeFolders(frameFolder);  // a folder that cannot be made fails the first frame's open
  const std::vector<suite::TextEdit> includes =
      suite::IncludeEdits(sceneText, suite::FolderOf(state.scene.path), frameFolder);
  const std::string relocated = includes.empty() ? std::string() : suite::ApplyEdits(sceneText, includes);
  const std::string& frameSource = includes.empty() ? sceneText : relocated;
  SeriesSpans spans = run->spans;
  for (std::optional<VectorSpan>& span : spans) {
    if (!span) continue;
    span->keyword = suite::EditedOffset(includes, span->keyword);
    span->open = suite::EditedOffset(includes, span->open);
    span->end = suite::EditedOffset(includes, span->end);
  }

  window.SetProgressRange(0, static_cast<int>(n - 1));
  window.SetProgressStep(1);
  window.SetProgressPosition(0);
  const CameraPose start = PathEnd(path, &PathRow::start);
  const CameraPose stop = PathEnd(path, &PathRow::stop);
  std::string lastName;
  state.frameCounter = firstFrame;
  suite::SeriesFrames frames;  // each frame whole, or not there
  while (state.frameCounter < n) {
    const std::int64_t frame = state.frameCounter++;
    const std::string name = SeriesFileName(prefix, frame);
    if (!frames.Open(suite::PathInFolder(folder, name))) {
      ShowFileError(window, "Cannot open: " + name);
      return false;
    }
    window.StepProgress();
    if (IsEvenStraightMove(move) && !run->via) {
      for (PathRow& row : path) AdvanceRow(row);
    } else {
      PlaceRows(path, start, stop, frame - firstFrame, n, move, run->via);
    }
    if (!frames.Write(FrameText(frameSource, spans, path))) {
      ShowFileError(window, "Cannot write: " + name);
      return false;
    }
    lastName = name;
  }
  window.SetProgressPosition(0);
  if (lastName.empty()) return true;  // only when the first frame is already past the count
  // A file after the last frame is left from an earlier, longer series; a
  // join from the first frame would take it too.
  if (suite::EarlierSeriesFollows(framePath(n))) {
    window.ShowMessage(suite::EarlierSeriesNote(lastName, n - firstFrame), "Series", MessageKind::OkInformation);
  }
  // The next move starts at the last frame with the settings as typed; only
  // its stops and prefix are new.
  const CameraFields typed = state.fields;
  LoadScene(state, window, lastName, folder, MissingMarker::Quiet);
  KeepMoveSettings(typed, state.fields);
  window.RefreshControls();
  return state.scene.loaded == "YES";
}

// Frame `frame` (0 .. n-1; the last when -1) of the run WriteSeries would
// make: the even straight move accumulates its steps as the series does,
// so the view is that frame's. A loop's stop view is its turn: the stop
// pose itself.
std::optional<std::string> ViewOfFrame(const CameraState& state, CameraWindow& window, std::int64_t frame) {
  std::optional<PreparedRun> run = PrepareRun(state, window, false);
  if (!run) return std::nullopt;
  const std::int64_t n = run->frameCount;
  std::array<PathRow, kRowCount>& path = run->path;
  const std::int64_t k = frame < 0 ? n - 1 : std::min(frame, n - 1);
  if (frame < 0 && run->move.loop) {
    for (PathRow& row : path) row.start = row.stop;
  } else if (IsEvenStraightMove(run->move) && !run->via) {
    for (std::int64_t step = 0; step <= k; ++step) {
      for (PathRow& row : path) AdvanceRow(row);
    }
  } else {
    PlaceRows(path, PathEnd(path, &PathRow::start), PathEnd(path, &PathRow::stop), k, n, run->move, run->via);
  }
  return FrameText(state.scene.sceneText, run->spans, path);
}

std::optional<std::string> LastFrameText(const CameraState& state, CameraWindow& window) {
  return ViewOfFrame(state, window, -1);
}

std::optional<std::string> FrameViewText(const CameraState& state, CameraWindow& window, std::int64_t frame) {
  return ViewOfFrame(state, window, frame);
}

std::optional<std::size_t> FrameLegOf(const CameraState& state, CameraWindow& window, std::int64_t frame) {
  const std::optional<PreparedRun> run = PrepareRun(state, window, false);
  if (!run || !run->via) return std::nullopt;
  const std::int64_t n = run->frameCount;
  return run->via->LegAt(FrameFraction(std::clamp<std::int64_t>(frame, 0, n - 1), n, run->move));
}

}  // namespace vistrel
