// The dialogs that edit the document: OK writes and closes, Cancel writes
// nothing, and Apply, where a dialog has it, writes and repaints the view
// without closing (what it wrote stays after Cancel). Their buttons stand in
// one QDialogButtonBox, which the dialog places in its layout; OK is the
// default and the other buttons never take Enter.
#pragma once

#include <functional>

#include "gui/pelkodlg.h"

class QDialogButtonBox;
class QPushButton;

class CpelkoEditDlg : public CpelkoDlg {
  Q_OBJECT

 public:
  // Save, then close; a refused Save keeps the dialog open.
  void accept() override;

 protected:
  // okText names the OK button of dialogs that say what it does ("New",
  // "Delete"); okName is its object name.
  CpelkoEditDlg(const QString &title, QWidget *parent, const char *okText = "OK",
                const char *okName = "okButton");

  // Gives the dialog an Apply button: Save, ShowSaved, then repaint.
  void AddApply(std::function<void()> repaint);
  QDialogButtonBox *Buttons() const { return buttons; }
  // A button of the dialog's own, which never takes Enter.
  static QPushButton *Button(const char *text, const char *objectName);

  // Writes the dialog into the document; false when a box is refused.
  virtual bool Save() = 0;
  // Shows what Apply has written.
  virtual void ShowSaved() {}

 private:
  QDialogButtonBox *buttons;
};
