// Collects the texts shown through ShowMessage while it lives.
#pragma once

#include <string>
#include <vector>

#include "document/message.h"

class MessageCapture {
 public:
  // Installs a handler that appends each text, and keeps the handler it replaced for the
  // destructor to restore.
  MessageCapture()
      : previous(SetMessageHandler([this](const std::string &text) { texts.push_back(text); })) {}
  ~MessageCapture() { SetMessageHandler(previous); }
  // The installed handler captures this, so copies are forbidden.
  MessageCapture(const MessageCapture &) = delete;
  MessageCapture &operator=(const MessageCapture &) = delete;

  std::vector<std::string> texts;

 private:
  MessageHandler previous;
};
