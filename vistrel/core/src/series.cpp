// Camera path and series writer: the checks before a run, the three spans a
// frame replaces, and the frame files themselves.

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "series_internal.h"
#include "suite/frame_file.h"
#include "suite/include_paths.h"
#include "suite/paths.h"
#include "suite/series_guard.h"
#include "text_util.h"
#include "vistrel/camera_path.h"
#include "vistrel/keyword_search.h"
#include "vistrel/scene.h"
#include "vistrel/series.h"
#include "vistrel/state.h"
#include "vistrel/vector_text.h"
#include "vistrel/window.h"

namespace vistrel {

namespace {

constexpr std::size_t kRowCount = 3;  // location, look_at, cam_angle
constexpr std::array<std::string_view, kRowCount> kKeywords{kLocationKeyword, kLookAtKeyword, kAngleKeyword};
// What each span becomes: the marker turns into a rotate statement.
constexpr std::array<std::string_view, kRowCount> kReplacementNames{kLocationKeyword, kLookAtKeyword, kRotateKeyword};
constexpr std::size_t kAngleRow = 2;

// A frame's spans, in row order. The angle span is absent when the scene has
// no angle, and when its angle is a rotate and no stop angle was entered (the
// rotate then stands in every frame as the scene has it); location and
// look_at are always there.
using SeriesSpans = std::array<std::optional<VectorSpan>, kRowCount>;

struct PathRow {
  CameraVector start;  // position of the frame last written
  CameraVector stop;
  CameraVector step;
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

bool HasAngleMarker(const CameraScene& scene) {
  return FindVectorSpan(scene.lowerText, kAngleKeyword).has_value();
}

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
// "Error looking for %s." naming the keyword and gives nothing.
std::optional<SeriesSpans> FindSeriesSpans(std::string_view lowerText, const std::string& stopAngle,
                                           CameraWindow& window) {
  SeriesSpans spans;
  std::size_t previousEnd = 0;
  for (std::size_t row = 0; row < kRowCount; ++row) {
    const std::optional<VectorSpan> span =
        row == kAngleRow ? ReplacedAngleSpan(lowerText, stopAngle) : FindVectorSpan(lowerText, kKeywords[row]);
    if (!span && row == kAngleRow) break;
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
           {&state.scene.startAngle, &state.acceptedStopAngle}}};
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
    const std::string inScene = state.scene.sceneText.substr(span.open, span.end - span.open);
    // The angle is the marker's, or that of the rotate after look_at.
    const bool rotate = row == kAngleRow && state.scene.lowerText.compare(span.keyword, kAngleKeyword.size(),
                                                                          kAngleKeyword) != 0;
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
    path[row] = {start, stop, {(stop.x - start.x) / n, (stop.y - start.y) / n, (stop.z - start.z) / n}};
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
// text clamped to the trackbar's range, Rotate for an orbit, Loop.
CameraMove MoveOfFields(const CameraFields& fields) {
  return {ClampAcceleration(IntegerTextValue(fields.acceleration)), fields.rotate, fields.loop};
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
  std::size_t copied = 0;
  for (std::size_t row = 0; row < kRowCount; ++row) {
    if (!spans[row]) continue;
    frame.append(sceneText, copied, spans[row]->keyword - copied);
    frame += ReplacementText(kReplacementNames[row], path[row].start);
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
  const SignedDigits a = IntegerTextDigits(fps);
  const SignedDigits b = IntegerTextDigits(time);
  const std::string product = MultiplyDigits(a.digits, b.digits);
  const bool negative = a.negative != b.negative && product != "0";
  return negative ? "-" + product : product;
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
  const std::array<InputCheck, 8> checks{{
      {state.scene.loaded == "NO", "You must first load a file", "No File Error"},
      {f.frameCount.empty(), "You must first give a number of steps.", "Missing Steps"},
      {needsPrefix && f.seriesPrefix.empty(), "You must first enter a Series Prefix", "Missing Prefix"},
      {f.startLocation.empty(), "You must first open a .pov file", "File Not Loaded or Invalid Data"},
      {f.stopLocation.empty(), "You must first enter an ending camera location\n<x,y,z>", "Missing Location"},
      {f.startLookAt.empty(), "You must first open a .pov scene file", "File Not Loaded or Invalid Data"},
      {f.stopLookAt.empty(), "You must first enter an ending\nlook at position\n<x,y,z>",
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
};

// The checks of a run in order (the prefix only when it writes files), the
// frame count, the spans, plain numbers, the move, the path and an orbit's
// offsets; nothing after showing the first that fails.
std::optional<PreparedRun> PrepareRun(const CameraState& state, CameraWindow& window, bool needsPrefix) {
  if (!CheckInputs(state, window, needsPrefix)) return std::nullopt;
  const std::optional<std::int64_t> count = CheckedFrameCount(state, window);
  if (!count) return std::nullopt;
  const std::optional<SeriesSpans> spans = FindSeriesSpans(state.scene.lowerText, state.acceptedStopAngle, window);
  if (!spans || !HoldsPlainNumbers(state, *spans, window)) return std::nullopt;
  PreparedRun run{*count, *spans, MoveOfFields(state.fields), BuildCameraPath(state, *count)};
  if (run.move.orbit && !CheckOrbitOffsets(run.path, window)) return std::nullopt;
  return run;
}

// Places the rows at frame k's fraction of a move that is not the even
// straight one.
void PlaceRows(std::array<PathRow, kRowCount>& path, const CameraPose& start, const CameraPose& stop,
               std::int64_t k, std::int64_t n, const CameraMove& move) {
  const CameraPose pose = PoseAtFraction(start, stop, FrameFraction(k, n, move), move.orbit);
  path[0].start = pose.location;
  path[1].start = pose.lookAt;
  path[2].start = pose.angle;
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
    if (IsEvenStraightMove(move)) {
      for (PathRow& row : path) AdvanceRow(row);
    } else {
      PlaceRows(path, start, stop, frame - firstFrame, n, move);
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
  LoadScene(state, window, lastName, folder, MissingMarker::Quiet);
  return state.scene.loaded == "YES";
}

// The last frame of the run WriteSeries would make: the even straight move
// accumulates its n steps as the series does, so the view is that frame's.
std::optional<std::string> LastFrameText(const CameraState& state, CameraWindow& window) {
  std::optional<PreparedRun> run = PrepareRun(state, window, false);
  if (!run) return std::nullopt;
  const std::int64_t n = run->frameCount;
  std::array<PathRow, kRowCount>& path = run->path;
  if (IsEvenStraightMove(run->move)) {
    for (std::int64_t frame = 0; frame < n; ++frame) {
      for (PathRow& row : path) AdvanceRow(row);
    }
  } else {
    PlaceRows(path, PathEnd(path, &PathRow::start), PathEnd(path, &PathRow::stop), n - 1, n, run->move);
  }
  return FrameText(state.scene.sceneText, run->spans, path);
}

}  // namespace vistrel
