// What a value text is: the statement-end split, the kind, the vector
// components.
#include <keyvane/values.h>

#include <suite/scene_tokens.h>

#include "text.h"

namespace keyvane {

std::string_view KindLabel(ValueKind kind) {
  switch (kind) {
    case ValueKind::Vector:
      return "Vector";
    case ValueKind::String:
      return "String";
    case ValueKind::Float:
      break;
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

// Where the core of a value ends: after its last token that is no white
// space (blanks, line ends, comments; suite/scene_tokens.h), strings
// counted whole; a last such token ';' is not counted, nor what stands
// before it up to the character before.
//
// Without a '/' or '"' the text holds no comment and no string, and every
// byte that is no blank or line end belongs to a token that counts: the
// core is then the text with its trailing white space, one ';' and the
// white space before that cut off, found without the tokenizer.
bool HasNoCommentOrString(std::string_view text) {
  for (const char c : text) {
    if (c == '/' || c == '"') return false;
  }
  return true;
}

std::size_t TrimmedEnd(std::string_view text, std::size_t end) {
  while (end > 0 && suite::IsSceneSpace(text[end - 1])) --end;
  return end;
}

std::size_t CoreEnd(std::string_view value) {
  if (HasNoCommentOrString(value)) {
    const std::size_t end = TrimmedEnd(value, value.size());
    return end > 0 && value[end - 1] == ';' ? TrimmedEnd(value, end - 1) : end;
  }
  std::size_t end = 0;
  std::size_t endBefore = 0;  // the end before the last character counted
  suite::SceneTokenizer tokens(value);
  for (suite::SceneToken token; tokens.Next(token);) {
    if (token.IsSpace()) continue;
    // The token's characters all count; the last is at token.end - 1.
    endBefore = token.end - token.begin >= 2 ? token.end - 1 : end;
    end = token.end;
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
  if (HasNoCommentOrString(inner)) {
    // Every '<', '>' and ',' is then a token of its own (what the loop below
    // reads), and the brackets are as it counts them.
    for (const char c : inner) {
      if (c == '(' || c == '[' || c == '{') {
        ++depth;
      } else if (c == ')' || c == ']' || c == '}') {
        --depth;
      } else if (depth != 0) {
        continue;
      } else if (c == '<' || c == '>') {
        return 0;
      } else if (c == ',') {
        ++commas;
      }
    }
    return commas == 1 || commas == 2 ? commas + 1 : 0;
  }
  suite::SceneTokenizer tokens(inner);
  for (suite::SceneToken token; tokens.Next(token);) {
    const char c = inner[token.begin];
    if (token.kind == suite::SceneTokenKind::OpenBracket) {
      ++depth;
    } else if (token.kind == suite::SceneTokenKind::CloseBracket) {
      --depth;
    } else if (token.kind != suite::SceneTokenKind::Other || depth != 0) {
      continue;  // strings and comments are read whole
    } else if (c == '<' || c == '>') {
      return 0;  // another vector or a comparison: an expression, not one vector
    } else if (c == ',') {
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
    if (!x && !y && !z) return ValueKind::Vector;  // the kind alone: no numbers to read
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
