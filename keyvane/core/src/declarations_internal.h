// Test seams of the declaration rule (keyvane/declarations.h): one line
// searched on its own; not part of the library's interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <keyvane/declarations.h>

namespace keyvane {

// Every declaration of one line (`line` without its line end; a line end
// inside it ends the search). Offsets are into `line`; a whole-line
// declaration ends at line.size().
std::vector<DeclarationSpan> FindLineDeclarations(std::string_view line);

// The first declaration of one line, its name and value copied; none when
// the line holds no declaration.
struct Declaration {
  std::string name;
  std::string value;
};
std::optional<Declaration> ParseDeclarationLine(std::string_view line);

}  // namespace keyvane
