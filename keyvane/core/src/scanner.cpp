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
  const std::vector<DeclarationSpan> declarations = FindDeclarations(*scene);
  doc.variables.reserve(doc.variables.size() + declarations.size());  // no capacity left over
  for (const DeclarationSpan& declaration : declarations) {
    AnimVariable variable;
    variable.name = declaration.name;
    variable.value = declaration.value;
    window.AppendVariableName(variable.name);
    doc.variables.push_back(std::move(variable));
  }
  if (doc.variables.empty()) {
    window.ShowMessage("No #declare statements found", "Error", MessageIcon::Warning);
    window.CloseDocument();
    return true;
  }
  doc.sceneText = text::NormalizeLineEnds(*scene);
  scene.reset();  // one copy of the scene from here on
  AddBaseKeyframes(doc);
  return true;
}

}  // namespace keyvane
