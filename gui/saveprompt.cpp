/*
 * Asks whether to save changes. An installed test hook gets the question text when there is one;
 * otherwise a warning box asks, with Yes as its default.
 */
#include "gui/saveprompt.h"

#include <QMessageBox>
#include <utility>

#include "gui/testhook.h"

SaveAnswer AskToSave(const QString &name, QWidget *parent) {
  const QString text = QStringLiteral("Save changes to %1?").arg(name);
  // The installed handler's answer is returned as is, and no box opens.
  if (const SavePromptHandler &handler = InstalledHook<SavePromptHandler>()) return handler(text);
  switch (QMessageBox::warning(parent, QStringLiteral("pelko"), text,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                               QMessageBox::Yes)) {
    case QMessageBox::Yes:
      return SaveAnswer::Yes;
    case QMessageBox::No:
      return SaveAnswer::No;
    // Any result other than Yes or No, Cancel included, counts as Cancel.
    default:
      return SaveAnswer::Cancel;
  }
}

SavePromptHandler SetSavePromptHandler(SavePromptHandler handler) {
  return InstallHook(std::move(handler));
}
