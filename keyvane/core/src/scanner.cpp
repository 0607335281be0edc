// The scene scanner: every declaration the shared rule finds becomes a
// variable.
#include <keyvane/scanner.h>

#include <new>

#include "suite/files.h"
#include "text.h"

namespace keyvane {

bool ScanScene(AnimDocument& doc, const std::string& path, AnimWindow& window) {
  std::optional<std::string> scene;
  try {
    scene = suite::ReadWholeFile(path);
  } catch (const std::bad_alloc&) {
    window.ShowMessage("Error allocating memory", "Memory Error", MessageIcon::Warning);
    window.CloseDocument();
    return true;
  }
  if (!scene) {
    window.ShowMessage("Error opening " + path + ".", "Error:", MessageIcon::Warning);
    return false;
  }
  // Room for the variables is reserved once, for at least as many as there
  // are declarations: what is left over (a "#declare" in a comment) is never
  // touched, so never resident. The declarations are visited, never listed:
  // the variables are all a scene of many declarations makes for each.
  doc.variables.reserve(doc.variables.size() + DeclarationBound(*scene));
  VisitDeclarations(*scene, [&](const DeclarationSpan& declaration) {
    AnimVariable variable;
    variable.name = declaration.name;
    variable.value = declaration.value;
    window.AppendVariableName(variable.name);
    doc.variables.push_back(std::move(variable));
  });
  if (doc.variables.empty()) {
    window.ShowMessage("No #declare statements found", "Error", MessageIcon::Warning);
    window.CloseDocument();
    return true;
  }
  if (scene->find('\r') == std::string::npos) {
    doc.sceneText = std::move(*scene);  // its line ends are '\n' already
  } else {
    doc.sceneText = text::NormalizeLineEnds(*scene);
  }
  scene.reset();  // one copy of the scene from here on
  AddBaseKeyframes(doc);
  return true;
}

}  // namespace keyvane
