// The checks of a keyframe the user enters, in the Insert Keyframe dialog or
// on the console, and the value text stored for it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <keyvane/values.h>

namespace keyvane {

// The texts of the Insert Keyframe dialog (or a console line), as typed.
struct KeyframeInput {
  std::string frame;
  std::string x, y, z;
  std::string stringText;
  std::string floatText;
  // A Vector's count of components: 3, or 2 for a variable of two
  // components, whose z is neither checked nor stored.
  std::size_t components = 3;
};

// A refused input: the message box's text and caption (exclamation icon, OK).
struct KeyframeError {
  std::string message;
  std::string caption;
};

// Runs the dialog's checks, in the dialog's order, for the kind the dialog
// was opened with: the frame first, then the fields of `kind` only. A Vector
// component or a Float text that is a number POV-Ray cannot read ("inf",
// "nan", "1e400") or one beyond the 32-bit float range is refused with the
// message of an empty field.
// Returns the first check that refuses, or none when the keyframe may be
// added.
std::optional<KeyframeError> CheckKeyframeInput(ValueKind kind, const KeyframeInput& input);

// The same checks for a frame text and one value text, as the console gives
// them. For a Vector of `components` components the value text must be
// "<x,y,z>" with exactly two commas (or "<x,y>" with one, for 2) and each
// field non-empty; any other shape is refused as empty fields are.
std::optional<KeyframeError> CheckKeyframeInput(ValueKind kind, std::string_view frameText, std::string_view valueText,
                                                std::size_t components = 3);

// Returns the dialog's texts for a keyframe that is there: the frame, and
// the value text's core (SplitValue) in the field of `kind`, a Vector's
// split at its commas with the blanks around each component dropped (empty
// fields for a Vector of another shape).
KeyframeInput KeyframeInputOf(ValueKind kind, std::string_view frameText, std::string_view valueText,
                              std::size_t components = 3);

// Returns the value text stored for `kind`: "<" x "," y "," z ">" joined as
// typed for a Vector ("<" x "," y ">" for two components), the String field
// for a String, the Float field for a Float. Nothing is checked: call
// CheckKeyframeInput first.
std::string KeyframeValueText(ValueKind kind, const KeyframeInput& input);

}  // namespace keyvane
