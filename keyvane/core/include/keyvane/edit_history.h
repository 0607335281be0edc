// Undo and Redo of a document's keyframes and motions.
//
// Each change is recorded as the variables stood before it; Undo brings
// them back step by step and Redo goes forward again, until a new change
// drops the steps that were undone. The history also tells whether the
// keyframes and motions are those of a marked state (the last Open or
// save), so that a window knows what is unsaved. Plain data; not shared
// between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <keyvane/document.h>

namespace keyvane {

class EditHistory {
 public:
  // Records the document's variables as they are, before a change to the
  // variable at `variable`. Steps undone before are dropped.
  void Record(const AnimDocument& doc, std::optional<std::size_t> variable);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  // Brings back the variables as they were before the latest change that is
  // not undone (Undo) or after the latest change undone (Redo). Returns the
  // variable that change touched, or none when there was nothing to do
  // (the document is then unchanged).
  std::optional<std::size_t> Undo(AnimDocument& doc);
  std::optional<std::size_t> Redo(AnimDocument& doc);

  // Forgets every step and marks the state as it is (after an Open).
  void Clear();
  // Marks the current state as saved.
  void MarkSaved() { saved_ = current_; }
  // Whether the keyframes and motions differ from the marked state's, as
  // far as the recorded steps tell.
  bool Changed() const { return current_ != saved_; }

 private:
  struct Step {
    VariableList variables;
    std::optional<std::size_t> variable;  // the variable the change touched
    std::uint64_t state = 0;              // the state these variables are
  };
  static std::optional<std::size_t> Swap(AnimDocument& doc, std::vector<Step>& from, std::vector<Step>& to,
                                         std::uint64_t& current);

  std::vector<Step> undo_, redo_;
  std::uint64_t current_ = 0;  // the state the document is in
  std::uint64_t saved_ = 0;    // the marked state
  std::uint64_t next_ = 0;     // the last state number given out
};

}  // namespace keyvane
