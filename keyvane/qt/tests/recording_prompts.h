#pragma once

// The tests' Prompts: answers the file dialogs from queues the test fills,
// and records every message box and file dialog request. A test takes the
// boxes it expects; any box left over fails it.

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "prompts.h"

namespace keyvane::ui {

inline bool operator==(const MessageBoxRequest& a, const MessageBoxRequest& b) {
  return a.text == b.text && a.title == b.title && a.icon == b.icon && a.buttons == b.buttons;
}

inline std::ostream& operator<<(std::ostream& out, const MessageBoxRequest& box) {
  return out << '"' << box.title << ": " << box.text << "\" ("
             << (box.icon == BoxIcon::Exclamation   ? "exclamation"
                 : box.icon == BoxIcon::Information ? "information"
                                                    : "no icon")
             << ", OK)";
}

// A box with the OK button.
inline MessageBoxRequest Box(std::string text, std::string title, BoxIcon icon = BoxIcon::None) {
  return {std::move(text), std::move(title), icon, BoxButtons::Ok};
}

class RecordingPrompts : public Prompts {
 public:
  void ShowMessageBox(const MessageBoxRequest& request) override { boxes_.push_back(request); }

  Answer Ask(const QuestionRequest& request) override {
    questions.push_back(request);
    if (questionAnswers.empty()) {
      ADD_FAILURE() << "an unexpected question: " << request.text;
      return request.buttons == QuestionButtons::YesNo ? Answer::No : Answer::Cancel;
    }
    const Answer answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
  }

  // The texts of the questions asked since the last call, in order.
  std::vector<std::string> TakeQuestions() {
    std::vector<std::string> texts;
    for (const QuestionRequest& question : std::exchange(questions, {})) texts.push_back(question.text);
    return texts;
  }

  std::string AskOpenFileName(const FileDialogRequest& request) override {
    return FileName(request, openAnswers, "open");
  }

  std::string AskSaveFileName(const FileDialogRequest& request) override {
    return FileName(request, saveAnswers, "save");
  }

  // The boxes shown since the last call, in order.
  std::vector<MessageBoxRequest> TakeBoxes() { return std::exchange(boxes_, {}); }

  // Names the next file dialogs answer with; "" answers Cancel.
  std::deque<std::string> openAnswers;
  std::deque<std::string> saveAnswers;
  std::deque<Answer> questionAnswers;          // the next questions' answers
  std::vector<QuestionRequest> questions;      // every question, in order
  std::vector<FileDialogRequest> fileDialogs;  // every request, in order

 private:
  std::string FileName(const FileDialogRequest& request, std::deque<std::string>& answers, const char* kind) {
    fileDialogs.push_back(request);
    if (answers.empty()) {
      ADD_FAILURE() << "an unexpected " << kind << " dialog: " << request.title;
      return {};
    }
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::vector<MessageBoxRequest> boxes_;
};

}  // namespace keyvane::ui
