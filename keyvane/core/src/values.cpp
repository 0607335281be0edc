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

// Where the core of a value ends: after its last character that is neither
// a blank nor part of a comment ("//" to the end, "/* */", or a "/*" that
// runs on past the text), string literals counted whole (text::StringEnd,
// escapes and all); a last such character ';' is not counted, nor what
// stands before it up to the character before.
std::size_t CoreEnd(std::string_view value) {
  std::size_t end = 0;
  std::size_t endBefore = 0;  // the end before the last character counted
  for (std::size_t at = 0; at < value.size();) {
    if (const std::size_t comment = text::CommentEnd(value, at); comment != at) {
      at = comment;
    } else if (value[at] == '"') {
      // Every character of the literal counts; the last is at close - 1.
      const std::size_t close = text::StringEnd(value, at);
      endBefore = close - at >= 2 ? close - 1 : end;
      end = at = close;
    } else {
      if (!text::IsBlank(value[at])) {
        endBefore = end;
        end = at + 1;
      }
      ++at;
    }
  }
  return end > 0 && value[end - 1] == ';' ? endBefore : end;
}

}  // namespace

ValueParts SplitValue(std::string_view value) {
  const std::size_t end = CoreEnd(value);
  return {value.substr(0, end), value.substr(end)};
}

namespace {

std::size_t VectorCoreComponents(std::string_view core) {
  if (core.size() < 2 || core.front() != '<' || core.back() != '>') return 0;
  const std::string_view inner = core.substr(1, core.size() - 2);
  int depth = 0;
  std::size_t commas = 0;
  for (std::size_t at = 0; at < inner.size(); ++at) {
    const char c = inner[at];
    if (c == '"') {
      at = text::StringEnd(inner, at) - 1;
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
  double components[3] = {0, 0, 0};
  for (double& component : components) {
    const std::size_t comma = rest.find(',');
    component = text::LeadingNumber(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return {components[0], components[1], components[2]};
}

}  // namespace

ValueKind ClassifyValue(std::string_view value, double* x, double* y, double* z) {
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
