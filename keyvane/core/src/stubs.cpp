// Placeholder bodies so that keyvane_core links while it is being built.
#include <keyvane/anim.h>

namespace keyvane {

// Its three labels are the ones KindFromLabel reads back, so a change to one has to be made in
// both.
std::string_view KindLabel(ValueKind kind) {
  switch (kind) {
    case ValueKind::Vector: return "Vector";
    case ValueKind::String: return "String";
    case ValueKind::Float: break;
  }
  // Float leaves the switch and is returned here, so a value outside the enumerators still gets a
  // label and no path ends without a return.
  return "Float";
}
// The match is exact, case included: "vector" gives nullopt instead of falling back to Float,
// which lets a caller tell an unknown label from a real one.
std::optional<ValueKind> KindFromLabel(std::string_view label) {
  if (label == "Vector") return ValueKind::Vector;
  if (label == "String") return ValueKind::String;
  if (label == "Float") return ValueKind::Float;
  return std::nullopt;
}

HeadlessWindow::HeadlessWindow(AnimDocument& doc, MessageHandler onMessage)
    : doc_(doc), onMessage_(std::move(onMessage)) {}
void HeadlessWindow::AppendVariableName(const std::string&) {}
// Drops the variables and the current selection, but leaves the rest of the document, such as its
// scene text, as it was.
void HeadlessWindow::CloseDocument() { ClearVariables(doc_); }
void HeadlessWindow::ShowLoadedDocument() {}
void HeadlessWindow::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
  // A window built with an empty handler drops its messages; the test keeps the empty handler from
  // being called.
  if (onMessage_) onMessage_(text, caption, icon);
}
void HeadlessWindow::SetProgressRange(std::uint32_t, std::uint32_t) {}
void HeadlessWindow::SetProgressPosition(std::uint32_t) {}
void HeadlessWindow::SetProgressStep(std::uint32_t) {}
void HeadlessWindow::StepProgress() {}

std::optional<Declaration> ParseDeclarationLine(std::string_view) { return std::nullopt; }
ValueParts SplitValue(std::string_view text) { return {text, {}}; }
ValueKind ClassifyValue(std::string_view, float*, float*, float*) { return ValueKind::Float; }
bool IsVectorText(std::string_view) { return false; }
// All three outputs are written, so a caller may pass uninitialised floats.
void ParseVectorValue(std::string_view, float& x, float& y, float& z) { x = y = z = 0; }
VectorValue ParseVectorValue(std::string_view) { return {}; }

// The index is not checked and must be below doc.variables.size(). The reference is good only
// until the list is cleared or grows beyond its capacity.
AnimVariable& VariableAt(AnimDocument& doc, std::size_t index) { return doc.variables[index]; }
AnimVariable* FindVariable(AnimDocument&, std::string_view) { return nullptr; }
void AddBaseKeyframes(AnimDocument&) {}
std::optional<std::size_t> InsertKeyframe(AnimVariable&, const std::string&, const std::string&) {
  return std::nullopt;
}
void ClearVariables(AnimDocument& doc) {
  doc.variables.clear();
  // Reset together with the list, so that no selection outlives the variables it was made among.
  doc.currentVariable.reset();
}
ValueView DescribeValue(std::string_view) { return {}; }

std::optional<KeyframeError> CheckKeyframeInput(ValueKind, const KeyframeInput&) { return std::nullopt; }
std::optional<KeyframeError> CheckKeyframeInput(ValueKind, std::string_view, std::string_view) {
  return std::nullopt;
}
std::string BuildVectorText(std::string_view, std::string_view, std::string_view) { return {}; }
std::string KeyframeValueText(ValueKind, const KeyframeInput&) { return {}; }

void PrepareInterpolation(AnimDocument&) {}
void StepVariable(AnimDocument&, std::uint64_t, std::size_t) {}

std::string SeriesFrameName(std::string_view, std::uint64_t) { return {}; }
bool ScanScene(AnimDocument&, const std::string&, AnimWindow&) { return false; }
bool WriteSceneSeries(AnimDocument&, const std::string&, AnimWindow&) { return false; }
bool WriteProjectFile(const AnimDocument&, const std::string&, AnimWindow&) { return false; }
bool ReadProjectFile(AnimDocument&, const std::string&, AnimWindow&) { return false; }

}  // namespace keyvane
