// keyvane's document: the variables a scene declares, their keyframes, and
// the scene text they came from.
//
// A POV-Ray scene's #declare lines become AnimVariables; each keeps the
// keyframes the user entered as texts. The series writer (series.h) turns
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

#include <keyvane/motion.h>

namespace keyvane {

struct AnimVariable {
  std::string name;
  std::string value;                    // the text the series writer puts into the next frame
  std::vector<std::string> keyFrames;   // frame texts as entered; "1" for the base keyframe
  std::vector<std::string> keyValues;   // same length as keyFrames, entry i belongs to frame i
  double runX = 0, runY = 0, runZ = 0;  // running vector while a series is written
  double stepX = 0, stepY = 0, stepZ = 0;
  Motion motion = Motion::Linear;       // how the value moves between keyframes (interpolation.h)
};

struct AnimDocument {
  std::vector<AnimVariable> variables;
  std::string sceneText;     // the scene's whole text, one '\n' per line end
  std::string openedPath;    // path of the file last opened (scene or project)
  std::string openedTitle;   // its name without folder
  // Whether openedPath was opened as a project (decided once, at Open, by
  // the name's ending): the series writer then takes sceneText as its
  // source, and otherwise reads the scene file again and guards it.
  bool openedFromProject = false;
  std::uint32_t frameCount = 0;
  std::optional<std::size_t> currentVariable;  // index into variables, or none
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

// Removes every variable and the current selection. The scene text, the
// opened path and title and the frame count stay.
void ClearVariables(AnimDocument& doc);

}  // namespace keyvane
