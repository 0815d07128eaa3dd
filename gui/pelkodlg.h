// What every dialog of pelko shares: Enter, from a control that does not
// take it itself (a one-line box, a list), ends the dialog as OK does.
#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QString;

class CpelkoDlg : public QDialog {
  Q_OBJECT

 protected:
  CpelkoDlg(const QString &title, QWidget *parent);

  void keyPressEvent(QKeyEvent *event) override;
};

// A new label of the dialogs' fixed texts.
QLabel *Label(const char *text);
