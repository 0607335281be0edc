// Undo and Redo: whole copies of the variables, one per step. A scene's
// variables are few and their texts short, and a copy is what keeps every
// step exact whatever the change was.
#include <keyvane/edit_history.h>

#include <utility>

namespace keyvane {

void EditHistory::Record(const AnimDocument& doc, std::optional<std::size_t> variable) {
  undo_.push_back({doc.variables, variable, current_});
  redo_.clear();
  current_ = ++next_;
}

std::optional<std::size_t> EditHistory::Swap(AnimDocument& doc, std::vector<Step>& from, std::vector<Step>& to,
                                             std::uint64_t& current) {
  if (from.empty()) return std::nullopt;
  Step step = std::move(from.back());
  from.pop_back();
  to.push_back({std::move(doc.variables), step.variable, current});
  doc.variables = std::move(step.variables);
  current = step.state;
  return step.variable;
}

std::optional<std::size_t> EditHistory::Undo(AnimDocument& doc) { return Swap(doc, undo_, redo_, current_); }

std::optional<std::size_t> EditHistory::Redo(AnimDocument& doc) { return Swap(doc, redo_, undo_, current_); }

void EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
  saved_ = current_ = ++next_;
}

}  // namespace keyvane
