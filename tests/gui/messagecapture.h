// Collects the texts of the message boxes shown while it lives.
#pragma once

#include <string>
#include <vector>

#include "gui/messagebox.h"

class MessageCapture {
 public:
  MessageCapture()
      : previous(SetMessageHook([this](const std::string &text) { texts.push_back(text); })) {}
  ~MessageCapture() { SetMessageHook(previous); }
  MessageCapture(const MessageCapture &) = delete;
  MessageCapture &operator=(const MessageCapture &) = delete;

  std::vector<std::string> texts;

 private:
  MessageHook previous;
};
