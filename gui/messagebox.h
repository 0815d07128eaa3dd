// Every message box of pelko goes through ShowMessage, so that tests can
// read the texts.
#pragma once

#include <functional>
#include <string>

class QWidget;

// A warning box with the text and an OK button over parent.
void ShowMessage(QWidget *parent, const std::string &text);

// Takes the texts instead of the box while installed; see testhook.h.
using MessageHook = std::function<void(const std::string &text)>;
MessageHook SetMessageHook(MessageHook hook);
