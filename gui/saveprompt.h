// The question asked before a modified document is replaced or the program
// ends. Tests install a handler to answer it without a window.
#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class SaveAnswer { Yes, No, Cancel };

using SavePromptHandler = std::function<SaveAnswer(const QString &text)>;

// Asks "Save changes to <name>?" with Yes, No and Cancel.
SaveAnswer AskToSave(const QString &name, QWidget *parent);
// Installs a handler and returns the previous one; an empty handler restores
// the message box.
SavePromptHandler SetSavePromptHandler(SavePromptHandler handler);
