#pragma once

// The modal questions a window puts to the user: message boxes and the
// open-file dialog. A window is given a Prompts object and asks it everything;
// the program hands it QtPrompts, a test hands it a recorder that answers and
// keeps what was asked.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::ui {

enum class BoxIcon { None, Warning, Question, Information };
enum class BoxButtons { Ok, YesNo };

struct MessageBoxRequest {
  std::string text;
  std::string title;
  BoxIcon icon = BoxIcon::None;
  BoxButtons buttons = BoxButtons::Ok;

  bool operator==(const MessageBoxRequest&) const = default;
};

struct FileFilter {
  std::string label;    // shown as "label (pattern)"
  std::string pattern;  // e.g. "*.pov"

  bool operator==(const FileFilter&) const = default;
};

struct FileDialogRequest {
  std::string title;
  std::vector<FileFilter> filters;
  std::size_t selectedFilter = 0;  // index into filters
  std::string defaultSuffix;       // added to a name typed without extension
  bool mustExist = false;          // the chosen file must exist already
  std::string folder;              // shown first; empty: the current folder
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  // Shows the box modally; true when the answer is OK or Yes.
  virtual bool ShowMessageBox(const MessageBoxRequest& request) = 0;
  // The full path chosen, or an empty text when the user cancelled.
  virtual std::string AskOpenFileName(const FileDialogRequest& request) = 0;
  // A whole number from `low` to `high` asked under `title` with `label`
  // beside its field, or nothing when the user cancelled.
  virtual std::optional<int> AskNumber(const std::string& title, const std::string& label, int low, int high) = 0;
};

}  // namespace vistrel::ui
