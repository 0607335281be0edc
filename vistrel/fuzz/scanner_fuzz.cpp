// A scene scanned and a short series written from it, as the console does
// it, in a scratch folder of its own. The first byte picks the stop values,
// the frame count (1 to 3) and the move (acceleration, orbit, loop) from
// small tables; the rest is the scene. Every frame written is removed after
// the run. Beyond the sanitizers' findings: a camera expression's span lies
// in the text and has a value or a reason, the lowercase text has the
// scene's length, a run that succeeds wrote every frame, and a frame holds
// the scene's text before its first span byte for byte.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "suite/testing/fuzz_scratch.h"
#include "vistrel/camera_expression.h"
#include "vistrel/keyword_search.h"
#include "vistrel/scene.h"
#include "vistrel/series.h"
#include "vistrel/state.h"
#include "vistrel/vector_text.h"
#include "vistrel/window.h"

namespace vistrel {
namespace {

struct Stops {
  const char* location;
  const char* lookAt;
  const char* angle;
};

constexpr std::array<Stops, 4> kStops{{
    {"<10,0,0>", "<0,0,1>", "<0,90,0>"},
    {"<1e300, -2.5, 3>", "<0 ,0, 1>", ""},
    {"<a,2,3>", "<1,2,3,4>", "<0,nan,0>"},
    {"<0,0,0>", "<0,0,0>", "<0,0,0>"},  // an orbit about the camera itself
}};

constexpr std::array<const char*, 3> kAccelerations{"0", "30", "-17"};

std::string ReadFile(const std::string& name) {
  std::string bytes;
  std::FILE* const file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return bytes;
  std::array<char, 4096> chunk;
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) bytes.append(chunk.data(), got);
  std::fclose(file);
  return bytes;
}

// The scanner's pieces on their own, on the whole input.
void ScanPieces(std::string_view text) {
  for (std::string_view keyword : {kLocationKeyword, kLookAtKeyword, kAngleKeyword, std::string_view("rotate")}) {
    if (const std::optional<VectorSpan> span = FindVectorSpan(text, keyword)) {
      if (!(span->keyword < span->open && span->open < span->end && span->end <= text.size())) __builtin_trap();
      const std::string_view vector = text.substr(span->open, span->end - span->open);
      (void)ReadPlainVector(vector);
      (void)CheckVectorText(vector);
    }
    if (const std::optional<std::string> word = WordAfterKeyword(text, keyword)) {
      if (word->size() > 40) __builtin_trap();
    }
  }
  // A camera expression's span lies in the text; a value read is finite or
  // not, but it comes with no reason, and one not read with one.
  for (std::string_view keyword : {kLocationKeyword, kLookAtKeyword}) {
    if (const std::optional<CameraExpression> found = FindCameraExpression(text, keyword)) {
      if (!(found->span.keyword < found->span.open && found->span.open <= found->span.end &&
            found->span.end <= text.size())) {
        __builtin_trap();
      }
      if (found->value.has_value() == !found->reason.empty()) __builtin_trap();
    }
  }
  const CameraCount cameras = CountCameras(text);
  if ((cameras.cameras == 0) != (cameras.firstLine == 0)) __builtin_trap();
}

}  // namespace
}  // namespace vistrel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vistrel;
  if (size == 0) return -1;
  const unsigned control = data[0];
  const std::string_view scene(reinterpret_cast<const char*>(data + 1), size - 1);
  ScanPieces(scene);

  const std::string& folder = suite::fuzz::ScratchFolder();
  const std::string scenePath = folder + "scene.pov";
  suite::fuzz::WriteScratchFile(scenePath, scene);

  CameraState state;
  HeadlessWindow window(state);
  LoadScene(state, window, scenePath);
  if (state.scene.loaded != "YES" || state.scene.sceneText != scene) __builtin_trap();
  if (state.scene.lowerText.size() != state.scene.sceneText.size()) __builtin_trap();

  const Stops& stops = kStops[control % kStops.size()];
  state.fields.stopLocation = stops.location;
  state.fields.stopLookAt = stops.lookAt;
  state.fields.angleStop = stops.angle;
  for (StopField field : {StopField::Location, StopField::LookAt, StopField::Angle}) {
    AcceptStopField(state, window, field);
  }
  const unsigned frames = 1 + (control >> 2) % 3;
  state.fields.frameCount = std::to_string(frames);
  state.fields.acceleration = kAccelerations[(control >> 4) % kAccelerations.size()];
  state.fields.rotate = (control & 0x40) != 0;
  state.fields.loop = (control & 0x80) != 0;
  state.fields.seriesPrefix = folder + "f";

  const bool written = WriteSeries(state, window);
  for (unsigned frame = 0; frame < frames; ++frame) {
    const std::string name = SeriesFileName(folder + "f", frame);
    const bool exists = ::access(name.c_str(), F_OK) == 0;
    if (written && !exists) __builtin_trap();
    if (written && frame == 0) {
      // Everything before the location keyword is copied as it stands.
      const std::string text = ReadFile(name);
      const std::optional<std::size_t> at = FindKeyword(scene, kLocationKeyword);
      if (!at || text.compare(0, *at, scene, 0, *at) != 0) __builtin_trap();
    }
    if (exists) ::unlink(name.c_str());
  }
  ::unlink(scenePath.c_str());
  return 0;
}
