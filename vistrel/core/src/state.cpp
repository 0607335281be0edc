/*
 * Puts a camera state back to its empty start, and copies a typed stop text to its accepted
 * counterpart once CheckVectorText passes it; a refused text is reported, then cleared from the
 * field.
 */
#include "vistrel/state.h"

#include <array>
#include <utility>

#include "vistrel/vector_text.h"
#include "vistrel/window.h"

namespace vistrel {

void ResetState(CameraState& state) {
  CameraFields& f = state.fields;
  for (std::string* text :
       {&f.seriesPrefix, &f.frameCount, &f.stopLookAt, &f.startLocation, &f.startLookAt, &f.stopLocation, &f.angleStart,
        &f.angleStop, &f.fps, &f.time, &f.acceleration, &f.velocity}) {
    text->clear();
  }
  f.loop = f.rotate = f.multiCamera = f.ease = f.straightPath = false;
  state.via.clear();
  state.scene.sceneText.clear();
  state.scene.lowerText.clear();
  state.scene.path.clear();
  state.scene.loaded = "NO";
  state.frameCounter = 0;
}

void AcceptStopField(CameraState& state, CameraWindow& window, StopField field) {
  CameraFields& f = state.fields;
  // The numeric value of field picks the row, so the rows must keep StopField's order; at() throws
  // std::out_of_range past the third.
  const std::array<std::pair<std::string*, std::string*>, 3> table{{{&f.stopLocation, &state.acceptedStopLocation},
                                                                    {&f.stopLookAt, &state.acceptedStopLookAt},
                                                                    {&f.angleStop, &state.acceptedStopAngle}}};
  const auto [text, accepted] = table.at(static_cast<std::size_t>(field));
  // Empty text passes, so an emptied field also empties its accepted copy; refused text leaves
  // that copy as it was.
  if (!CheckVectorText(*text)) {
    window.ShowMessage("Error with Stop Camera Input format\nie: <x,y,z>", "Input Error", MessageKind::OkWarning);
    text->clear();
    window.RefreshControls();
    return;
  }
  *accepted = *text;
}

}  // namespace vistrel
