// The Function dialog: a fit's type and formula, its parameters as editable
// text with fixed marks, the gradient, the error and the correlation.
#pragma once

#include <functional>

#include "gui/editdlg.h"

class CpelkoDoc;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class CpelkoFuncDlg : public CpelkoEditDlg {
  Q_OBJECT

 public:
  explicit CpelkoFuncDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent = nullptr);

  // Fills the boxes from the selected fit; not a user edit of the parameters.
  void ShowFit();
  // Replaces the selected fit's parameters with the Parameters box, once the
  // user has edited it.
  void ApplyParm();
  bool IsParmModified() const { return parmModified != 0; }

 protected:
  bool Save() override;
  void ShowSaved() override { ShowFit(); }

 private:
  CpelkoDoc &doc;
  // Set by the user's first edit of the Parameters box and kept for the
  // dialog's life, through Apply and changes of the selected fit.
  int parmModified = 0;

  QComboBox *fitCombo;
  QPlainTextEdit *typeEdit;
  QPlainTextEdit *parmEdit;
  QPlainTextEdit *gradEdit;
  QLineEdit *errorEdit;
  QLineEdit *correlationEdit;
};
