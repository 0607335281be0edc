// The scene scanner: every #declare line it can handle becomes a variable.
#include <new>

#include <keyvane/anim.h>

#include "file_io.h"
#include "text.h"

namespace keyvane {

bool ScanScene(AnimDocument& doc, const std::string& path, AnimWindow& window) {
  std::optional<std::string> scene;
  try {
    scene = files::ReadWholeFile(path);
  } catch (const std::bad_alloc&) {
    window.ShowMessage("Error allocating memory", "Memory Error", MessageIcon::Warning);
    window.CloseDocument();
    return true;
  }
  if (!scene) {
    window.ShowMessage("Error opening " + path + ".", "Error:", MessageIcon::Warning);
    return false;
  }
  for (const text::Line& line : text::SplitLines(*scene)) {
    std::optional<Declaration> declaration = ParseDeclarationLine(line.body);
    if (!declaration) continue;
    window.AppendVariableName(declaration->name);
    AnimVariable variable;
    variable.name = std::move(declaration->name);
    variable.value = std::move(declaration->value);
    doc.variables.push_back(std::move(variable));
  }
  if (doc.variables.empty()) {
    window.ShowMessage("No #declare statements found", "Error", MessageIcon::Warning);
    window.CloseDocument();
    return true;
  }
  doc.sceneText = text::NormalizeLineEnds(*scene);
  AddBaseKeyframes(doc);
  return true;
}

}  // namespace keyvane
