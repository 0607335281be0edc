// What made a line of a series frame: the keyframe whose value a
// declaration carries, or the scene's own line. A preview shows it beside
// POV-Ray's error, so that a mistyped key is found by its variable and frame
// rather than by a line of a generated file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <keyvane/document.h>

namespace keyvane {

// What made the lines of the frames of one series, which the series writer
// (series.h) wrote from `sceneText` (the scene as the writer read it, its
// include names as they stand; they do not change lines) and the variables
// of `written` (as they stood then). The scene is read once, here; each
// question reads only its frame. Keeps the variables' names and the
// keyframes of those that have more than their base one, not `written`.
class FrameOrigins {
 public:
  FrameOrigins(const AnimDocument& written, std::string_view sceneText);

  // Returns what made line `line` (from 1) of `frameText`, frame `frame`:
  //  - a line of a declaration the writer rewrote for a variable (each
  //    variable takes the next declaration of its name, in list order, as
  //    the writer does): "the key of NAME at frame K", K the keyframe whose
  //    value the frame holds (the one at `frame`, else the latest before it
  //    when the frame holds its value, or the last keyframe when `frame` is
  //    after it); for a value between two keyframes, "the keys of NAME at
  //    frames K1 and K2";
  //  - any other line: "line N of the scene", N the scene's own line that
  //    the frame copied (lines counted after every "\n", "\r\n" or lone
  //    "\r");
  //  - "" for line 0 (POV-Ray named none) and for a line beyond the frame.
  // Takes time in proportion to the frame's text; never fails.
  std::string Of(std::string_view frameText, std::uint64_t frame, std::uint64_t line) const;

 private:
  struct Keys {
    std::vector<std::string> keyFrames, keyValues;  // as AnimVariable's
  };
  static std::string KeyText(const std::string& name, const Keys& keys, std::uint64_t frame, std::string_view value);

  std::vector<std::string> names_;              // every variable's, in list order
  std::unordered_map<std::size_t, Keys> keys_;  // by index in names_: the variables keyed beyond frame 1
  std::vector<std::uint64_t> sceneLastLines_;  // of each variable's declaration in the scene, in order
};

}  // namespace keyvane
