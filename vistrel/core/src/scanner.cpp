#include "vistrel/camera.h"

namespace vistrel {

void ResetState(CameraState&) {}
std::string LowercaseText(std::string_view text) { return std::string(text); }
std::optional<std::size_t> FindKeyword(std::string_view, std::string_view, std::size_t) { return {}; }
std::optional<VectorSpan> FindVectorSpan(std::string_view, std::string_view, std::size_t) { return {}; }
std::optional<std::string> FindVectorText(std::string_view, std::string_view, std::size_t) { return {}; }
CameraVector ParseVectorText(std::string_view) { return {}; }
bool CheckVectorText(std::string_view) { return true; }
std::int64_t IntegerTextValue(std::string_view) { return 0; }
std::string FrameCountText(std::string_view, std::string_view) { return "0"; }
std::string FixedText(double) { return {}; }
std::string ReplacementText(std::string_view, const CameraVector&) { return {}; }
std::string SeriesFileName(std::string_view, std::int64_t) { return {}; }
void LoadScene(CameraState&, CameraWindow&, const std::string&) {}
void AcceptStopField(CameraState&, CameraWindow&, StopField) {}

}  // namespace vistrel
