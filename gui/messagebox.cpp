/*
 * Sends each warning and OK/Cancel question to the hook of its kind when one is installed, and
 * otherwise to a modal Qt box titled "pelko" over parent; both Set functions pass the new hook to
 * InstallHook and return its result.
 */
#include "gui/messagebox.h"

#include <QMessageBox>
#include <QString>
#include <utility>

#include "gui/testhook.h"

void ShowMessage(QWidget *parent, const std::string &text) {
  if (const MessageHook &hook = InstalledHook<MessageHook>()) return hook(text);
  QMessageBox::warning(parent, QStringLiteral("pelko"), QString::fromStdString(text),
                       QMessageBox::Ok);
}

MessageHook SetMessageHook(MessageHook hook) { return InstallHook(std::move(hook)); }

bool AskOkCancel(QWidget *parent, const std::string &text) {
  if (const QuestionHook &hook = InstalledHook<QuestionHook>()) return hook(text);
  return QMessageBox::question(parent, QStringLiteral("pelko"), QString::fromStdString(text),
                               QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Cancel) == QMessageBox::Ok;
}

QuestionHook SetQuestionHook(QuestionHook hook) { return InstallHook(std::move(hook)); }
