// The window's state: the loaded scene, one text per field, the accepted stop
// texts and the frame counter; its reset and the stop-field check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vistrel/scene.h"

namespace vistrel {

class CameraWindow;

// One text per edit field, one flag per check box, exchanged with the
// controls by the window. The comments give each field's control number.
struct CameraFields {
  std::string startLocation;  // 1003
  std::string startLookAt;    // 1004
  std::string stopLocation;   // 1005
  std::string stopLookAt;     // 1006
  std::string frameCount;     // 1007
  std::string seriesPrefix;   // 1012
  std::string fps;            // 1014
  std::string time;           // 1015
  std::string angleStart;     // 1024
  std::string angleStop;      // 1025
  std::string focalPoint;     // 1027
  std::string acceleration;   // 1032
  std::string velocity;       // 1033
  bool loop = false;          // 1021
  bool rotate = false;        // 1022
  bool multiCamera = false;   // 1034
  bool ease = false;          // 1040: ease in and out
  bool straightPath = false;  // 1041: straight legs between via points
};

// A camera the path passes through between the start and the stop: Vector
// texts, the angle empty when it is not given.
struct ViaPoint {
  std::string location, lookAt, angle;
};

struct CameraState {
  CameraScene scene;
  CameraFields fields;
  // The via points in path order ("Multi Camera"); ResetState empties them.
  std::vector<ViaPoint> via;
  // Set only when a stop field loses the focus (AcceptStopField); the series
  // moves towards these. ResetState leaves them alone.
  std::string acceptedStopLocation, acceptedStopLookAt, acceptedStopAngle;
  std::int64_t frameCounter = 0;  // number of the next frame file
};

// The state part of the window's reset: every input field but the focal
// point emptied, the check boxes cleared, the via points removed, the
// scene's text, lowercase text and path emptied, the flag "NO", the frame
// counter 0. The accepted stop texts and the scene's start Vector texts stay.
void ResetState(CameraState& state);

enum class StopField { Location, LookAt, Angle };  // fields 1005, 1006, 1025

// The check when stop field 1005, 1006 or 1025 loses the focus; the caller
// has refreshed the state from the controls. A non-empty text that
// CheckVectorText rejects shows "Error with Stop Camera Input format\nie:
// <x,y,z>" (title "Input Error", warning icon), empties the field in the
// state and on screen, and keeps the accepted text it had. Any other text,
// the empty one included, becomes the field's accepted stop text.
void AcceptStopField(CameraState& state, CameraWindow& window, StopField field);

}  // namespace vistrel
