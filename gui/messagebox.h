// Every message box of pelko goes through ShowMessage, so that tests can
// read the texts.
#pragma once

#include <functional>
#include <string>

class QWidget;

// A warning box with the text and an OK button over parent.
void ShowMessage(QWidget *parent, const std::string &text);

// A question with OK and Cancel over parent; true for OK.
bool AskOkCancel(QWidget *parent, const std::string &text);

// Takes the texts instead of the box while installed; see testhook.h.
using MessageHook = std::function<void(const std::string &text)>;
MessageHook SetMessageHook(MessageHook hook);

// Answers the questions instead of the box while installed.
using QuestionHook = std::function<bool(const std::string &text)>;
QuestionHook SetQuestionHook(QuestionHook hook);
