// What a value text is: the statement-end split, the kind, the vector
// components.
#include <keyvane/values.h>

#include "text.h"

namespace keyvane {

std::string_view KindLabel(ValueKind kind) {
  switch (kind) {
    case ValueKind::Vector: return "Vector";
    case ValueKind::String: return "String";
    case ValueKind::Float: break;
  }
  return "Float";
}

std::optional<ValueKind> KindFromLabel(std::string_view label) {
  for (ValueKind kind : {ValueKind::Vector, ValueKind::String, ValueKind::Float}) {
    if (label == KindLabel(kind)) return kind;
  }
  return std::nullopt;
}

namespace {

// Where a "//" outside double quotes starts, or the text's size.
std::size_t CommentStart(std::string_view value) {
  bool quoted = false;
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] == '"') {
      quoted = !quoted;
    } else if (!quoted && value[at] == '/' && at + 1 < value.size() && value[at + 1] == '/') {
      return at;
    }
  }
  return value.size();
}

}  // namespace

ValueParts SplitValue(std::string_view value) {
  std::string_view core = text::TrimTrailingBlanks(value.substr(0, CommentStart(value)));
  if (!core.empty() && core.back() == ';') core = text::TrimTrailingBlanks(core.substr(0, core.size() - 1));
  return {core, value.substr(core.size())};
}

namespace {

std::size_t VectorCoreComponents(std::string_view core) {
  if (core.size() < 2 || core.front() != '<' || core.back() != '>') return 0;
  int depth = 0;
  bool quoted = false;
  std::size_t commas = 0;
  for (char c : core.substr(1, core.size() - 2)) {
    if (quoted) {
      quoted = c != '"';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (depth == 0 && (c == '<' || c == '>')) {
      return 0;  // another vector or a comparison: an expression, not one vector
    } else if (depth == 0 && c == ',') {
      ++commas;
    }
  }
  return commas == 1 || commas == 2 ? commas + 1 : 0;
}

bool IsVectorCore(std::string_view core) { return VectorCoreComponents(core) != 0; }

bool IsStringCore(std::string_view core) { return !core.empty() && core.front() == '"' && core.back() == '"'; }

// x up to the first ',', y up to the next ',', z after that; a missing
// component is 0. The conversion stops at the '>' by itself.
VectorValue ParseVectorCore(std::string_view core) {
  std::string_view rest = core.substr(core.empty() ? 0 : 1);
  float components[3] = {0, 0, 0};
  for (float& component : components) {
    const std::size_t comma = rest.find(',');
    component = text::ToFloat(text::LeadingNumber(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return {components[0], components[1], components[2]};
}

}  // namespace

ValueKind ClassifyValue(std::string_view value, float* x, float* y, float* z) {
  const std::string_view core = SplitValue(value).core;
  if (IsVectorCore(core)) {
    const VectorValue vector = ParseVectorCore(core);
    if (x) *x = vector.x;
    if (y) *y = vector.y;
    if (z) *z = vector.z;
    return ValueKind::Vector;
  }
  return IsStringCore(core) ? ValueKind::String : ValueKind::Float;
}

bool IsVectorText(std::string_view value) { return IsVectorCore(SplitValue(value).core); }

std::size_t VectorComponentCount(std::string_view value) { return VectorCoreComponents(SplitValue(value).core); }

VectorValue ParseVectorValue(std::string_view value) { return ParseVectorCore(SplitValue(value).core); }

ValueView DescribeValue(std::string_view value) {
  ValueView view;
  const ValueKind kind = ClassifyValue(value, &view.x, &view.y, &view.z);
  view.kindLabel = KindLabel(kind);
  view.components = VectorComponentCount(value);
  if (kind == ValueKind::String) view.stringText = value;
  if (kind == ValueKind::Float) view.floatText = value;
  return view;
}

}  // namespace keyvane
