// The New Fit dialog: creates an empty fit of a chosen model type under a
// chosen name.
#pragma once

#include "gui/editdlg.h"

class CpelkoDoc;
class QComboBox;
class QLineEdit;

class CpelkoNewFitDlg : public CpelkoEditDlg {
  Q_OBJECT

 public:
  // The view repaints after OK.
  explicit CpelkoNewFitDlg(CpelkoDoc &doc, QWidget *parent = nullptr);

 protected:
  // "New": adds the fit, or says that it cannot; the dialog closes in both
  // cases.
  bool Save() override;

 private:
  CpelkoDoc &doc;
  QLineEdit *nameEdit;
  QComboBox *typeCombo;
};
