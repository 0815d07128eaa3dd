// Collects the texts of the message boxes and questions shown while it
// lives, and answers the questions with answer.
#pragma once

#include <string>
#include <vector>

#include "gui/messagebox.h"

class MessageCapture {
 public:
  MessageCapture()
      : previous(SetMessageHook([this](const std::string &text) { texts.push_back(text); })),
        previousQuestion(SetQuestionHook([this](const std::string &text) {
          questions.push_back(text);
          return answer;
        })) {}
  ~MessageCapture() {
    SetMessageHook(previous);
    SetQuestionHook(previousQuestion);
  }
  MessageCapture(const MessageCapture &) = delete;
  MessageCapture &operator=(const MessageCapture &) = delete;

  std::vector<std::string> texts;
  std::vector<std::string> questions;
  bool answer = true;

 private:
  MessageHook previous;
  QuestionHook previousQuestion;
};
