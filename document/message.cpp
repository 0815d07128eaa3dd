/*
 * Every message goes to one handler held in a function-local static; it prints "pelko: text" to
 * stderr until SetMessageHandler swaps it.
 */
#include "document/message.h"

#include <cstdio>
#include <utility>

namespace {
MessageHandler &Handler() {
  static MessageHandler handler = [](const std::string &text) {
    std::fprintf(stderr, "pelko: %s\n", text.c_str());
  };
  return handler;
}
}  // namespace

void ShowMessage(const std::string &text) { Handler()(text); }

MessageHandler SetMessageHandler(MessageHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}
