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
