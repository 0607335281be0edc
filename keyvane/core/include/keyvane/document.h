// keyvane's document: the variables a scene declares, their keyframes, and
// the scene text they came from.
//
// A POV-Ray scene's #declare lines become AnimVariables (variable_list.h);
// each keeps the keyframes the user entered as texts. The series writer (series.h) turns
// the document into one complete scene per frame; the project file
// (project_file.h) keeps it between sessions. Everything here is plain data
// and plain functions; nothing is shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <suite/file_stamp.h>

#include <keyvane/motion.h>
#include <keyvane/variable_list.h>

namespace keyvane {

struct AnimDocument {
  VariableList variables;   // the AnimVariables (variable_list.h)
  std::string sceneText;    // the scene's whole text, one '\n' per line end
  std::string openedPath;   // path of the file last opened (scene or project)
  std::string openedTitle;  // its name without folder
  // Whether openedPath was opened as a project (decided once, at Open, by
  // the name's ending): the series writer then takes sceneText as its
  // source, and otherwise reads the scene file again and guards it.
  bool openedFromProject = false;
  // The scene file ScanScene read, when sceneText is exactly its bytes (no
  // "\r" line ends) and its stamp was settled then (suite::SettledStamp):
  // the path and the stamp it had as it was opened. None otherwise.
  struct SceneStamp {
    std::string path;
    suite::FileStamp stamp;
  };
  std::optional<SceneStamp> sceneStamp;
  // Whether the series writer takes sceneText as the scene file's text,
  // without reading the file again, while the file at openedPath still has
  // sceneStamp's stamp (a run that opens a scene and writes its series at
  // once: the console). Otherwise it reads the file again and compares.
  bool seriesTrustsSceneStamp = false;
  std::uint32_t frameCount = 0;
  std::optional<std::size_t> currentVariable;  // index into variables, or none
  // The animation base, frames a second and seconds (timing.h); 0 while not
  // set. A project keeps them only when either is set.
  double framesPerSecond = 0;
  double seconds = 0;
};

// Returns the variable at `index`.
// REQUIRES: index < doc.variables.size().
AnimVariable& VariableAt(AnimDocument& doc, std::size_t index);

// Returns the first variable, in list order, whose name is `name` (compared
// with case), or nullptr when there is none. The pointer stays valid until
// the variable list changes.
AnimVariable* FindVariable(AnimDocument& doc, std::string_view name);

// Gives every variable exactly one keyframe: frame "1" with the variable's
// current value. Keyframes it had before are dropped.
void AddBaseKeyframes(AnimDocument& doc);

// Adds the keyframe (`frame`, `value`) to `var` right after its predecessor:
// the first entry, in list order, whose text is the plain decimal form of the
// greatest number below the frame's that has such an entry. Returns the
// position of the new entry in keyFrames and keyValues.
// Returns none and leaves `var` unchanged when the frame text is there
// already or no predecessor exists.
std::optional<std::size_t> InsertKeyframe(AnimVariable& var, const std::string& frame, const std::string& value);

// Returns the position of the keyframe whose frame text is `frame` (the
// first such entry), or none.
std::optional<std::size_t> FindKeyframe(const AnimVariable& var, std::string_view frame);

// Why a keyframe cannot be changed, moved or deleted.
enum class KeyEditRefusal {
  NotThere,       // no keyframe at that position (or frame)
  FirstFrame,     // the first keyframe (frame 1) is neither moved nor deleted
  FrameTaken,     // the new frame is a keyframe already
  NoPredecessor,  // the new frame comes before the first keyframe
};

// Replaces the value of keyframe `position`. For the first keyframe, whose
// statement end (';', comment) every frame takes, a value without one of its
// own keeps the old one, and the variable's value (what a series of one
// keyframe writes) becomes the new text too.
// Returns false, changing nothing, when there is no such keyframe.
bool ReplaceKeyframeValue(AnimVariable& var, std::size_t position, const std::string& value);

// Moves keyframe `position` to the frame text `frame` with the value
// `value`, placed as InsertKeyframe places a new one; the same frame only
// replaces the value. Returns the keyframe's new position, or why it was
// refused (the variable is then unchanged).
struct KeyEditResult {
  std::optional<std::size_t> position;
  KeyEditRefusal refusal = KeyEditRefusal::NotThere;
};
KeyEditResult MoveKeyframe(AnimVariable& var, std::size_t position, const std::string& frame, const std::string& value);

// Removes keyframe `position`. Refuses the first keyframe and a position
// that is not there; then `var` is unchanged.
std::optional<KeyEditRefusal> DeleteKeyframe(AnimVariable& var, std::size_t position);

// Removes every variable and the current selection. The scene text, the
// opened path and title and the frame count stay.
void ClearVariables(AnimDocument& doc);

}  // namespace keyvane
