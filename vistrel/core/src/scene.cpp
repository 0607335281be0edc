#include "vistrel/scene.h"

#include <array>
#include <optional>
#include <utility>

#include "suite/files.h"
#include "suite/paths.h"
#include "text_util.h"
#include "vistrel/keyword_search.h"
#include "vistrel/state.h"
#include "vistrel/window.h"

namespace vistrel {

namespace {

std::string VectorTextOf(std::string_view text, const VectorSpan& span) {
  return std::string(text.substr(span.open, span.end - span.open));
}

// What the message about a keyword without its Vector text adds: what
// stands there instead, when the keyword occurs at all.
std::string FollowerText(std::string_view sceneText, std::string_view keyword) {
  const std::optional<std::string> word = WordAfterKeyword(sceneText, keyword);
  if (!word) return {};
  return std::string(keyword) + " is followed by " + (word->empty() ? "the end of the scene" : *word) +
         ", not by a vector <x,y,z>.";
}

}  // namespace

std::optional<AngleSpan> FindAngleSpan(std::string_view text) {
  if (const std::optional<VectorSpan> marker = FindVectorSpan(text, kAngleKeyword)) return AngleSpan{*marker, true};
  const std::optional<VectorSpan> lookAt = FindVectorSpan(text, kLookAtKeyword);
  if (!lookAt) return std::nullopt;
  const std::optional<VectorSpan> rotate = FindVectorSpan(text, kRotateKeyword, lookAt->end);
  if (!rotate) return std::nullopt;
  // A brace between them closes the camera or opens another block: that
  // rotate turns something else.
  const std::string_view between = text.substr(lookAt->end, rotate->keyword - lookAt->end);
  if (between.find_first_of("{}") != std::string_view::npos) return std::nullopt;
  return AngleSpan{*rotate, false};
}

void LoadScene(CameraState& state, CameraWindow& window, const std::string& path, const std::string& folder,
               MissingMarker missingMarker) {
  ResetState(state);
  window.ResetFields();
  const std::string opened = suite::PathInFolder(folder, path);
  std::optional<std::string> text = suite::ReadWholeFile(opened);
  if (!text) return;
  window.SetTitle("Vistrel - " + path);
  window.Repaint();

  CameraScene& scene = state.scene;
  scene.loaded = "YES";
  scene.path = opened;
  scene.sceneText = std::move(*text);
  scene.lowerText = LowercaseText(scene.sceneText);
  const std::array<std::pair<std::string_view, std::string*>, 2> table{{{kLocationKeyword, &scene.startLocation},
                                                                        {kLookAtKeyword, &scene.startLookAt}}};
  for (const auto& [keyword, start] : table) {
    std::optional<std::string> found = FindVectorText(scene.lowerText, keyword);
    if (!found) ShowParseError(window, keyword, FollowerText(scene.sceneText, keyword));
    *start = found.value_or(std::string());
  }
  const std::optional<AngleSpan> angle = FindAngleSpan(scene.lowerText);
  if (!angle && missingMarker == MissingMarker::Report) {
    ShowParseError(window, kAngleKeyword, FollowerText(scene.sceneText, kAngleKeyword));
  }
  scene.startAngle = angle ? VectorTextOf(scene.lowerText, angle->span) : std::string();
  state.fields.startLocation = scene.startLocation;
  state.fields.startLookAt = scene.startLookAt;
  state.fields.angleStart = scene.startAngle;
  window.RefreshControls();
}

}  // namespace vistrel
