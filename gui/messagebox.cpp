#include "gui/messagebox.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "document/message.h"

void InstallMessageBoxHandler(QWidget *parent) {
  QPointer<QWidget> owner(parent);
  SetMessageHandler([owner](const std::string &text) {
    QMessageBox::warning(owner, QStringLiteral("pelko"), QString::fromStdString(text),
                         QMessageBox::Ok);
  });
}
