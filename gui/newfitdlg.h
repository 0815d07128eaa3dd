// The New Fit dialog: creates an empty fit of a chosen model type under a
// chosen name.
#pragma once

#include <string>

#include "gui/editdlg.h"

class Cpelkolib;
class CpelkoDoc;
class QComboBox;
class QLineEdit;

// The name offered for a new fit: "Fit %d" with the number of fits plus one,
// or the next number after it that no fit uses yet, so that the offer does
// not fail after a fit has been deleted.
std::string ProposedFitName(Cpelkolib &fitlib);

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
