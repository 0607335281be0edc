/*
 * Stands in for the user behind the Prompts interface, without opening a window. Each call first
 * records its request, then takes the next answer from the front of its queue, so a test must
 * queue the answers in the order of the questions and before the command that asks. The functions
 * at the end build the requests a test compares the recorded boxes with.
 */
#pragma once

// Prompts for tests: every message box is recorded, Yes/No questions and file
// dialogs are answered from queues the test fills. A question nobody queued an
// answer for fails the test.

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "prompts.h"

namespace vistrel::ui {

inline std::ostream& operator<<(std::ostream& out, const MessageBoxRequest& box) {
  static const char* const kIcons[] = {"none", "warning", "question"};
  return out << "{\"" << box.title << "\": \"" << box.text << "\", icon " << kIcons[static_cast<int>(box.icon)]
             << (box.buttons == BoxButtons::YesNo ? ", Yes/No}" : ", OK}");
}

class RecordingPrompts : public Prompts {
 public:
  bool ShowMessageBox(const MessageBoxRequest& request) override {
    boxes.push_back(request);
    // A box with only OK has one possible answer, so it takes nothing from the queue.
    if (request.buttons == BoxButtons::Ok) return true;
    if (yesNoAnswers.empty()) {
      ADD_FAILURE() << "unanswered question " << request;
      // Answers No, so the code under test can go on after the failure is noted.
      return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }

  std::string AskOpenFileName(const FileDialogRequest& request) override {
    fileRequests.push_back(request);
    if (openAnswers.empty()) {
      ADD_FAILURE() << "unanswered file dialog \"" << request.title << "\"";
      return {};
    }
    std::string answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
  }

  std::optional<int> AskNumber(const std::string& title, const std::string& label, int low, int high) override {
    // For example "Render Free: Frame of the move: 0..9". The range is only recorded: a queued
    // answer is handed on without being held against it.
    numberRequests.push_back(title + ": " + label + " " + std::to_string(low) + ".." + std::to_string(high));
    if (numberAnswers.empty()) {
      ADD_FAILURE() << "unanswered number \"" << title << "\"";
      // The same value as a queued Cancel; the added failure tells the two apart.
      return std::nullopt;
    }
    const std::optional<int> answer = numberAnswers.front();
    numberAnswers.pop_front();
    return answer;
  }

  std::vector<MessageBoxRequest> boxes;
  std::vector<std::string> numberRequests;       // "TITLE: LABEL LOW..HIGH"
  std::deque<std::optional<int>> numberAnswers;  // nothing = Cancel
  std::vector<FileDialogRequest> fileRequests;
  std::deque<bool> yesNoAnswers;        // true = Yes
  std::deque<std::string> openAnswers;  // empty = Cancel
};

// The boxes of this program, as the user sees them.
inline MessageBoxRequest OkBox(std::string title, std::string text) {
  // The title comes first here but second in the request, hence the swap.
  return {std::move(text), std::move(title), BoxIcon::None, BoxButtons::Ok};
}
inline MessageBoxRequest WarningBox(std::string title, std::string text) {
  return {std::move(text), std::move(title), BoxIcon::Warning, BoxButtons::Ok};
}
inline MessageBoxRequest InformationBox(std::string title, std::string text) {
  return {std::move(text), std::move(title), BoxIcon::Information, BoxButtons::Ok};
}
inline MessageBoxRequest QuestionBox(std::string title, std::string text) {
  return {std::move(text), std::move(title), BoxIcon::Question, BoxButtons::YesNo};
}

}  // namespace vistrel::ui
