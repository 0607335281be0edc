// The scene scanner: every declaration the shared rule finds becomes a
// variable.
#include <keyvane/scanner.h>

#include <new>

#include "suite/files.h"
#include "text.h"

namespace keyvane {

namespace {

enum class SceneRead { Read, Failed, NoRoom };

// The scene's text into `scene`, or the message of why not shown: Failed
// (ScanScene returns false) or NoRoom (it returns true).
SceneRead ReadScene(const std::string& path, AnimWindow& window, std::optional<std::string>& scene,
                    std::optional<suite::FileStamp>& stamp) {
  try {
    scene = suite::ReadWholeFile(path, stamp);
  } catch (const std::bad_alloc&) {
    window.ShowMessage("Error allocating memory", "Memory Error", MessageIcon::Warning);
    window.CloseDocument();
    return SceneRead::NoRoom;
  }
  if (!scene) {
    window.ShowMessage("Error opening " + path + ".", "Error:", MessageIcon::Warning);
    return SceneRead::Failed;
  }
  return SceneRead::Read;
}

void ReportNoDeclarations(AnimWindow& window) {
  window.ShowMessage("No #declare statements found", "Error", MessageIcon::Warning);
  window.CloseDocument();
}

}  // namespace

bool VisitSceneDeclarations(const std::string& path, AnimWindow& window,
                            const std::function<void(const DeclarationSpan&)>& each) {
  std::optional<std::string> scene;
  std::optional<suite::FileStamp> stamp;
  const SceneRead read = ReadScene(path, window, scene, stamp);
  if (read != SceneRead::Read) return read == SceneRead::NoRoom;
  bool any = false;
  VisitDeclarations(*scene, [&](const DeclarationSpan& declaration) {
    any = true;
    each(declaration);
  });
  if (!any) ReportNoDeclarations(window);
  return true;
}

bool ScanScene(AnimDocument& doc, const std::string& path, AnimWindow& window) {
  std::optional<std::string> scene;
  std::optional<suite::FileStamp> stamp;
  const SceneRead read = ReadScene(path, window, scene, stamp);
  if (read != SceneRead::Read) return read == SceneRead::NoRoom;
  doc.sceneStamp.reset();
  // Room for the variables is reserved once, for at least as many as there
  // are declarations: what is left over (a "#declare" in a comment) is never
  // touched, so never resident. The declarations are visited, never listed:
  // the variables are all a scene of many declarations makes for each.
  // Each is held compactly, its name and value in the list's one text
  // (variable_list.h), whose room, the scene's size at most, is taken only
  // as it is written.
  doc.variables.ReserveBase(doc.variables.size() + DeclarationBound(*scene), scene->size());
  // Each remembers where its declaration lies, so that a series of this
  // same text needs no second reading of it (VariableList::Places).
  const bool scanned = doc.variables.empty();
  VisitDeclarations(*scene, [&](const DeclarationSpan& declaration) {
    const std::size_t span = declaration.end - declaration.begin;
    if (scanned && VariableList::Place::Fits(declaration.begin, span)) {
      VariableList::Place place;
      place.begin = static_cast<std::uint32_t>(declaration.begin);
      place.size = static_cast<std::uint32_t>(span);
      place.wholeLine = declaration.wholeLine;
      doc.variables.AppendScanned(declaration.name, declaration.value, place);
    } else {
      doc.variables.AppendBase(declaration.name, declaration.value);
    }
    window.AppendVariableName(std::string(declaration.name));
  });
  if (scanned) doc.variables.SealScan(*scene);
  if (doc.variables.empty()) {
    ReportNoDeclarations(window);
    return true;
  }
  if (scene->find('\r') == std::string::npos) {
    doc.sceneText = std::move(*scene);  // its line ends are '\n' already
    if (stamp) stamp = suite::SettledStamp(*stamp);
    if (stamp) doc.sceneStamp = AnimDocument::SceneStamp{path, *stamp};
  } else {
    doc.sceneText = text::NormalizeLineEnds(*scene);
  }
  scene.reset();  // one copy of the scene from here on
  AddBaseKeyframes(doc);  // the variables held in full; the compact ones have their base keyframe
  return true;
}

}  // namespace keyvane
