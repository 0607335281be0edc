#include "vistrel/scene.h"

#include <array>
#include <optional>
#include <utility>

#include "suite/files.h"
#include "suite/paths.h"
#include "suite/scene_tokens.h"
#include "text_util.h"
#include "vistrel/camera_expression.h"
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
// `reason`, when given, is why the expression there cannot be read.
std::string FollowerText(std::string_view sceneText, std::string_view keyword, std::string_view reason = {}) {
  const std::optional<std::string> word = WordAfterKeyword(sceneText, keyword);
  if (!word) return {};
  const std::string follower =
      std::string(keyword) + " is followed by " + (word->empty() ? "the end of the scene" : *word);
  if (!reason.empty()) return follower + ", which vistrel cannot read: " + std::string(reason) + ".";
  return follower + ", not by a vector <x,y,z>.";
}

// The first file the scene #includes from its own folder (or by an absolute
// name) that holds a camera block with a location or look_at; empty when
// none does. One level deep: what an include includes is not looked at.
std::string IncludeHoldingCamera(std::string_view text, const std::string& sceneFolder) {
  suite::SceneTokenizer tokens(text);
  for (suite::SceneToken token; tokens.Next(token);) {
    if (token.kind != suite::SceneTokenKind::Directive || tokens.TextOf(token) != "#include") continue;
    const suite::SceneToken name = suite::NextSceneCode(text, token.end);
    if (name.kind != suite::SceneTokenKind::String || !name.closed || name.end - name.begin < 2) continue;
    const std::string file(text.substr(name.begin + 1, name.end - name.begin - 2));
    const std::optional<std::string> included = suite::ReadWholeFile(suite::PathInFolder(sceneFolder, file));
    if (included && CountCameras(*included).cameras > 0) return file;
  }
  return {};
}

}  // namespace

bool LooksAlongDirection(const CameraScene& scene) {
  return FindKeyword(scene.lowerText, kLocationKeyword) && !FindKeyword(scene.lowerText, kLookAtKeyword);
}

std::optional<AngleSpan> FindAngleSpan(std::string_view text) {
  if (const std::optional<VectorSpan> marker = FindVectorSpan(text, kAngleKeyword)) return AngleSpan{*marker, true};
  // The look_at's expression as the series replaces it (`look_at 4*y`).
  const std::optional<CameraExpression> expression = FindCameraExpression(text, kLookAtKeyword);
  if (!expression || expression->startText.empty()) return std::nullopt;
  const VectorSpan* lookAt = &expression->span;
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
  const std::array<std::pair<std::string_view, std::string*>, 2> table{
      {{kLocationKeyword, &scene.startLocation}, {kLookAtKeyword, &scene.startLookAt}}};
  // A scene whose camera is in an include file has none vistrel could move.
  const bool ownCamera = FindKeyword(scene.sceneText, kLocationKeyword) || CountCameras(scene.sceneText).cameras > 0;
  const std::string include =
      ownCamera ? std::string() : IncludeHoldingCamera(scene.sceneText, suite::FolderOf(opened));
  for (const auto& [keyword, start] : table) {
    const std::optional<CameraExpression> found = FindCameraExpression(scene.sceneText, keyword);
    if (!include.empty() && keyword == kLocationKeyword) {
      ShowParseError(
          window, keyword,
          "The camera is in the include file " + include + "; vistrel moves a camera written in the scene itself.");
    } else if (keyword == kLookAtKeyword && LooksAlongDirection(scene)) {
      // No look_at is no error: the camera looks along its direction.
    } else if (!found || found->startText.empty()) {
      ShowParseError(window, keyword, FollowerText(scene.sceneText, keyword, found ? found->reason : ""));
    }
    *start = found ? found->startText : std::string();
  }
  // A focal point is moved only when a stop is typed for it: no box here.
  const std::optional<CameraExpression> focal = FindCameraExpression(scene.sceneText, kFocalPointKeyword);
  scene.startFocalPoint = focal ? focal->startText : std::string();
  if (scene.startFocalPoint.empty()) state.fields.focalPoint.clear();  // a grayed field holds no stop
  const std::optional<AngleSpan> angle = FindAngleSpan(scene.lowerText);
  // A scene without the marker word has no angle to move, which is no
  // error; a marker without its vector is one.
  if (!angle && missingMarker == MissingMarker::Report && FindKeyword(scene.lowerText, kAngleKeyword)) {
    ShowParseError(window, kAngleKeyword, FollowerText(scene.sceneText, kAngleKeyword));
  }
  scene.startAngle = angle ? VectorTextOf(scene.lowerText, angle->span) : std::string();
  state.fields.startLocation = scene.startLocation;
  state.fields.startLookAt = scene.startLookAt;
  state.fields.angleStart = scene.startAngle;
  window.RefreshControls();
}

}  // namespace vistrel
