// keyvane core: the keyframe animator without a window.
//
// A POV-Ray scene's #declare lines become AnimVariables with keyframes; a
// series writer produces one complete scene per frame with every variable's
// declaration carrying its value for that frame; a project file keeps the
// variables, their keyframes and the whole scene text.
//
// Everything here is plain data and plain functions. What the operations need
// from a window is the small AnimWindow interface below; the window holds the
// AnimDocument it was given and works on that same document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keyvane {

// The kind of a value text, with the codes ClassifyValue answers.
enum class ValueKind { Vector = 1, String = 2, Float = 3 };

// The label shown for a kind: "Vector", "String" or "Float".
std::string_view KindLabel(ValueKind kind);
// The kind of a label; none for any other text.
std::optional<ValueKind> KindFromLabel(std::string_view label);

struct AnimVariable {
  std::string name;
  std::string value;                    // the text the series writer puts into the next frame
  std::vector<std::string> keyFrames;   // frame texts as entered; "1" for the base keyframe
  std::vector<std::string> keyValues;   // same length as keyFrames, entry i belongs to frame i
  double runX = 0, runY = 0, runZ = 0;  // running vector while a series is written
  double stepX = 0, stepY = 0, stepZ = 0;
};

struct AnimDocument {
  std::vector<AnimVariable> variables;
  std::string sceneText;     // the scene's whole text, one '\n' per line end
  std::string openedPath;    // path of the file last opened (scene or project)
  std::string openedTitle;   // its name without folder
  std::uint32_t frameCount = 0;
  std::optional<std::size_t> currentVariable;  // index into variables, or none
};

// The display view of one value text (DescribeValue).
struct ValueView {
  std::string kindLabel, floatText, stringText;
  float x = 0, y = 0, z = 0;
};

enum class MessageIcon { None, Warning };

// What the core asks of the main window. The window implements it; tests
// record every call.
class AnimWindow {
 public:
  virtual ~AnimWindow() = default;
  virtual void AppendVariableName(const std::string& name) = 0;  // append to the variable list shown
  // Empty the window's lists and fields and call ClearVariables on the document.
  virtual void CloseDocument() = 0;
  virtual void ShowLoadedDocument() = 0;  // display after a successful project load
  // A modal message box with an OK button.
  virtual void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
  virtual void SetProgressRange(std::uint32_t low, std::uint32_t high) = 0;
  virtual void SetProgressPosition(std::uint32_t position) = 0;
  virtual void SetProgressStep(std::uint32_t step) = 0;
  virtual void StepProgress() = 0;
};

// A window for running without one (console mode, tests): the variable list
// and progress are ignored, CloseDocument is ClearVariables, ShowLoadedDocument
// selects the first variable, and messages go to the callback (which may be
// empty).
class HeadlessWindow : public AnimWindow {
 public:
  using MessageHandler = std::function<void(const std::string& text, const std::string& caption, MessageIcon icon)>;
  explicit HeadlessWindow(AnimDocument& doc, MessageHandler onMessage = {});

  void AppendVariableName(const std::string& name) override;
  void CloseDocument() override;
  void ShowLoadedDocument() override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  void SetProgressRange(std::uint32_t low, std::uint32_t high) override;
  void SetProgressPosition(std::uint32_t position) override;
  void SetProgressStep(std::uint32_t step) override;
  void StepProgress() override;

 private:
  AnimDocument& doc_;
  MessageHandler onMessage_;
};

// ---- Declarations and values -------------------------------------------

// One scene line split as a declaration. The scanner and the series writer
// both decide with ParseDeclarationLine, so a line the scanner took is the
// line the writer replaces.
struct Declaration {
  std::string name;   // case kept, blanks trimmed
  std::string value;  // after '=' and leading blanks, trailing blanks trimmed
};

// `line` without its line end. A declaration when, compared without case, it
// holds "#declare" with no "//" before it, its braces '{' and '}' together
// are an even count, and an '=' follows the name. Blanks are spaces and tabs.
std::optional<Declaration> ParseDeclarationLine(std::string_view line);

// A value text split at its statement end: the core is the text without a
// trailing "//" comment (outside double quotes), trailing blanks and one
// trailing ';'; the tail is the rest. core + tail == the text.
struct ValueParts {
  std::string_view core;
  std::string_view tail;
};
ValueParts SplitValue(std::string_view text);

struct VectorValue {
  float x = 0, y = 0, z = 0;
};

// Vector when the core starts with '<' and ends with '>', String when it
// starts and ends with '"' (a lone '"' included), Float otherwise. For a
// Vector the components are stored through x, y, z when given.
ValueKind ClassifyValue(std::string_view text, float* x = nullptr, float* y = nullptr, float* z = nullptr);
bool IsVectorText(std::string_view text);
// Components of a Vector text's core; a component that is missing or holds
// no number is 0.
void ParseVectorValue(std::string_view text, float& x, float& y, float& z);
VectorValue ParseVectorValue(std::string_view text);

// ---- Model ----------------------------------------------------------------

AnimVariable& VariableAt(AnimDocument& doc, std::size_t index);
AnimVariable* FindVariable(AnimDocument& doc, std::string_view name);
void AddBaseKeyframes(AnimDocument& doc);
// Places the keyframe after its predecessor: the first entry, in list order,
// whose text is the plain decimal form of the greatest number below the
// frame's that has such an entry. None (nothing changed) when the frame text
// is there already or no predecessor exists.
std::optional<std::size_t> InsertKeyframe(AnimVariable& var, const std::string& frame, const std::string& value);
void ClearVariables(AnimDocument& doc);
ValueView DescribeValue(std::string_view text);

// ---- Insert Keyframe checks -------------------------------------------------

// The texts of the Insert Keyframe dialog (or a console line), as typed.
struct KeyframeInput {
  std::string frame;
  std::string x, y, z;
  std::string stringText;
  std::string floatText;
};

// A refused input: the message box's text and caption (exclamation icon, OK).
struct KeyframeError {
  std::string message;
  std::string caption;
};

// The dialog's checks in their order for the kind the dialog was opened with;
// none when the keyframe may be added.
std::optional<KeyframeError> CheckKeyframeInput(ValueKind kind, const KeyframeInput& input);
// The same checks for a frame text and one value text: for a Vector the value
// text is "<x,y,z>" and each of its three fields must be non-empty.
std::optional<KeyframeError> CheckKeyframeInput(ValueKind kind, std::string_view frameText,
                                                std::string_view valueText);
// "<" x "," y "," z ">" joined as typed.
std::string BuildVectorText(std::string_view x, std::string_view y, std::string_view z);
// The value text stored for `kind`: the Vector text, the String text or the Float text.
std::string KeyframeValueText(ValueKind kind, const KeyframeInput& input);

// ---- Interpolation ------------------------------------------------------------

void PrepareInterpolation(AnimDocument& doc);
// Brings variable `index` to frame t; call for t = 1, 2, ... in order, once
// per variable and frame, after PrepareInterpolation.
void StepVariable(AnimDocument& doc, std::uint64_t frame, std::size_t index);

// ---- Files --------------------------------------------------------------------

// The output name of frame t: prefix (series path up to its last '.') + the
// number in at least six digits + ".pov".
std::string SeriesFrameName(std::string_view seriesPath, std::uint64_t frame);

bool ScanScene(AnimDocument& doc, const std::string& path, AnimWindow& window);
bool WriteSceneSeries(AnimDocument& doc, const std::string& seriesPath, AnimWindow& window);
bool WriteProjectFile(const AnimDocument& doc, const std::string& path, AnimWindow& window);
// Reads into a fresh document and hands it over only on success, then calls
// window.ShowLoadedDocument(). On failure doc is exactly as before.
bool ReadProjectFile(AnimDocument& doc, const std::string& path, AnimWindow& window);

}  // namespace keyvane
