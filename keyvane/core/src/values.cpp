// What a scene line and a value text are: the declaration rule shared by the
// scanner and the series writer, the statement-end split of a value, and the
// kind of a value.
#include <algorithm>

#include <keyvane/anim.h>

#include "text.h"

namespace keyvane {

using text::IsBlank;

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

// The keyword is the line's first word: the first non-blank character and
// everything up to the next blank. Answers the text after it.
std::string_view SkipFirstWord(std::string_view line) {
  line = text::SkipLeadingBlanks(line);
  if (line.empty()) return line;
  std::size_t at = 1;
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return line.substr(at);
}

bool HasEvenBraceCount(std::string_view line) {
  const auto braces = std::count_if(line.begin(), line.end(), [](char c) { return c == '{' || c == '}'; });
  return braces % 2 == 0;
}

// A line whose first "//" stands before its first "#declare" is commented out.
bool IsDeclarationCandidate(std::string_view line) {
  const std::string lower = text::ToLower(line);
  const std::size_t keyword = lower.find("#declare");
  if (keyword == std::string::npos) return false;
  const std::size_t comment = lower.find("//");
  return comment == std::string::npos || comment > keyword;
}

}  // namespace

std::optional<Declaration> ParseDeclarationLine(std::string_view line) {
  if (!IsDeclarationCandidate(line) || !HasEvenBraceCount(line)) return std::nullopt;
  const std::string_view afterKeyword = text::SkipLeadingBlanks(SkipFirstWord(line));
  const std::size_t equals = afterKeyword.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  Declaration declaration;
  declaration.name = text::TrimTrailingBlanks(afterKeyword.substr(0, equals));
  declaration.value = text::TrimTrailingBlanks(text::SkipLeadingBlanks(afterKeyword.substr(equals + 1)));
  return declaration;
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

bool IsVectorCore(std::string_view core) {
  return core.size() >= 2 && core.front() == '<' && core.back() == '>';
}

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

VectorValue ParseVectorValue(std::string_view value) { return ParseVectorCore(SplitValue(value).core); }

void ParseVectorValue(std::string_view value, float& x, float& y, float& z) {
  const VectorValue vector = ParseVectorValue(value);
  x = vector.x;
  y = vector.y;
  z = vector.z;
}

ValueView DescribeValue(std::string_view value) {
  ValueView view;
  const ValueKind kind = ClassifyValue(value, &view.x, &view.y, &view.z);
  view.kindLabel = KindLabel(kind);
  if (kind == ValueKind::String) view.stringText = value;
  if (kind == ValueKind::Float) view.floatText = value;
  return view;
}

}  // namespace keyvane
