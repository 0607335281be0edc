// The Insert Keyframe checks, shared by the dialog and the console mode.
#include <keyvane/keyframe_input.h>

#include <cmath>

#include "text.h"

namespace keyvane {

namespace {

const char* const kFieldError = "Field Error";

// A number POV-Ray cannot read, or one beyond the 32-bit float range the
// series is computed in: "inf", "nan" and "1e400" are refused, and so are
// "1e39" and "-3.5e38". Any other text (an expression such as "clock*2")
// stays for POV-Ray to judge.
bool IsUnreadableNumber(std::string_view text) {
  std::string_view rest = text::SkipLeadingBlanks(text::TrimTrailingBlanks(text));
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
  if (rest.empty()) return false;
  if (text::IsDigit(rest.front()) || rest.front() == '.') {
    return !std::isfinite(text::ToFloat(text::LeadingNumber(text)));
  }
  const std::string word = text::ToLower(rest);
  return word == "inf" || word == "infinity" || word == "nan" || (word.starts_with("nan(") && word.ends_with(")"));
}

std::optional<KeyframeError> CheckValue(ValueKind kind, const KeyframeInput& input) {
  switch (kind) {
    case ValueKind::Vector:
      if (input.x.empty() || input.y.empty() || IsUnreadableNumber(input.x) || IsUnreadableNumber(input.y) ||
          (input.components == 3 && (input.z.empty() || IsUnreadableNumber(input.z)))) {
        return KeyframeError{"Fill all Vector fields or choose cancel", kFieldError};
      }
      break;
    case ValueKind::String:
      if (input.stringText.empty() || input.stringText.front() != '"') {
        return KeyframeError{"Missing leading quotes", kFieldError};
      }
      if (input.stringText.back() != '"') return KeyframeError{"Missing trailing quotes", kFieldError};
      break;
    case ValueKind::Float:
      if (input.floatText.empty() || IsUnreadableNumber(input.floatText)) {
        return KeyframeError{"Enter a value for Float or cancel.", kFieldError};
      }
      break;
  }
  return std::nullopt;
}

// "<x,y,z>" (or "<x,y>" for two components) back into its fields; a text of
// another shape leaves the fields empty, which the Vector check refuses.
void SplitVectorText(std::string_view value, KeyframeInput& input) {
  if (value.size() < 2 || value.front() != '<' || value.back() != '>') return;
  const std::string_view inner = value.substr(1, value.size() - 2);
  const std::size_t first = inner.find(',');
  if (first == std::string_view::npos) return;
  const std::size_t second = inner.find(',', first + 1);
  if (input.components == 2) {
    if (second != std::string_view::npos) return;
    input.x = inner.substr(0, first);
    input.y = inner.substr(first + 1);
    return;
  }
  if (second == std::string_view::npos || inner.find(',', second + 1) != std::string_view::npos) return;
  input.x = inner.substr(0, first);
  input.y = inner.substr(first + 1, second - first - 1);
  input.z = inner.substr(second + 1);
}

// "<" x "," y "," z ">" joined as typed, without z for two components.
std::string BuildVectorText(const KeyframeInput& input) {
  std::string vector = "<";
  vector.append(input.x).append(",").append(input.y);
  if (input.components != 2) vector.append(",").append(input.z);
  return vector.append(">");
}

}  // namespace

std::optional<KeyframeError> CheckKeyframeInput(ValueKind kind, const KeyframeInput& input) {
  if (input.frame.empty()) return KeyframeError{"Please enter a keyframe", "Keyframe Error"};
  return CheckValue(kind, input);
}

std::optional<KeyframeError> CheckKeyframeInput(ValueKind kind, std::string_view frameText, std::string_view valueText,
                                                std::size_t components) {
  KeyframeInput input;
  input.frame = frameText;
  input.components = components;
  if (kind == ValueKind::Vector) SplitVectorText(valueText, input);
  input.stringText = valueText;
  input.floatText = valueText;
  return CheckKeyframeInput(kind, input);
}

KeyframeInput KeyframeInputOf(ValueKind kind, std::string_view frameText, std::string_view valueText,
                              std::size_t components) {
  const std::string_view core = text::SkipLeadingBlanks(SplitValue(valueText).core);
  KeyframeInput input;
  input.frame = frameText;
  input.components = components == 2 ? 2 : 3;
  if (kind == ValueKind::Vector) {
    SplitVectorText(core, input);
    for (std::string* component : {&input.x, &input.y, &input.z}) {
      *component = text::SkipLeadingBlanks(text::TrimTrailingBlanks(*component));
    }
  }
  if (kind == ValueKind::String) input.stringText = core;
  if (kind == ValueKind::Float) input.floatText = core;
  return input;
}

std::string KeyframeValueText(ValueKind kind, const KeyframeInput& input) {
  switch (kind) {
    case ValueKind::Vector:
      return BuildVectorText(input);
    case ValueKind::String:
      return input.stringText;
    case ValueKind::Float:
      break;
  }
  return input.floatText;
}

}  // namespace keyvane
