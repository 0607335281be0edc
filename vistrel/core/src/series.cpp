#include "vistrel/camera.h"

namespace vistrel {

bool CheckSeriesInputs(const CameraState&, CameraWindow&) { return false; }
bool WriteSeries(CameraState& state, CameraWindow& window) { return WriteSeriesFromFrame(state, window, 0); }
bool WriteSeriesFromFrame(CameraState&, CameraWindow&, std::int64_t) { return false; }

}  // namespace vistrel
