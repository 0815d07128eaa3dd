/*
 * Sets the dialog's title, and makes a Return or Enter with no modifier, keypad Enter included,
 * call accept(); every other key goes to QDialog.
 */
#include "gui/pelkodlg.h"

#include <QKeyEvent>
#include <QLabel>

CpelkoDlg::CpelkoDlg(const QString &title, QWidget *parent) : QDialog(parent) {
  setWindowTitle(title);
}

void CpelkoDlg::keyPressEvent(QKeyEvent *event) {
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

QLabel *Label(const char *text) { return new QLabel(QString::fromLatin1(text)); }
