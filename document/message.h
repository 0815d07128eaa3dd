// Every message box of pelko goes through ShowMessage, so that the program
// shows it in a window and tests and the command-line mode can read it.
#pragma once

#include <functional>
#include <string>

using MessageHandler = std::function<void(const std::string &)>;

void ShowMessage(const std::string &text);
// Installs a handler and returns the previous one; the default prints to stderr.
MessageHandler SetMessageHandler(MessageHandler handler);
