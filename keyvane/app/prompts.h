#pragma once

// The modal questions a window puts to the user: message boxes and the open
// and save file dialogs. A window is given a Prompts object and asks it
// everything; the program hands it QtPrompts, a test hands it a recorder that
// answers and keeps what was asked.

#include <cstddef>
#include <string>
#include <vector>

namespace keyvane::ui {

// The warning and the exclamation icon are one and the same picture.
enum class BoxIcon { None, Exclamation, Information };

// Every message box of this program has the one OK button.
enum class BoxButtons { Ok };

struct MessageBoxRequest {
  std::string text;
  std::string title;
  BoxIcon icon = BoxIcon::None;
  BoxButtons buttons = BoxButtons::Ok;
};

// A question with its buttons: Yes and No (Yes the default), or Save,
// Discard and Cancel (Save the default; Escape answers Cancel).
enum class QuestionButtons { YesNo, SaveDiscardCancel };
enum class Answer { Yes, No, Save, Discard, Cancel };

struct QuestionRequest {
  std::string text;
  std::string title;
  QuestionButtons buttons = QuestionButtons::YesNo;
};

struct FileFilter {
  std::string label;    // shown as "label (pattern)"
  std::string pattern;  // e.g. "*.kvd", or "*.pov *.kvd" for two kinds
  std::string suffix;   // added to a name typed without extension while this
                        // filter is selected; empty: the request's defaultSuffix
};

struct FileDialogRequest {
  std::string title;
  std::vector<FileFilter> filters;
  std::size_t selectedFilter = 0;  // index into filters
  std::string defaultSuffix;       // for a filter without a suffix of its own
  bool mustExist = false;          // the chosen file must exist already
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  // Shows the box modally and returns when the user has answered it.
  virtual void ShowMessageBox(const MessageBoxRequest& request) = 0;
  // Shows the question modally and returns the button the user pressed:
  // one of the request's buttons (No or Cancel for a box closed otherwise).
  virtual Answer Ask(const QuestionRequest& request) = 0;
  // The full path chosen, or an empty text when the user cancelled.
  virtual std::string AskOpenFileName(const FileDialogRequest& request) = 0;
  virtual std::string AskSaveFileName(const FileDialogRequest& request) = 0;
};

}  // namespace keyvane::ui
