// The New Fit dialog: creates an empty fit of a chosen model type under a
// chosen name.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class Cpelkolib;
class CpelkoDoc;
class QComboBox;
class QLineEdit;

// The name offered for a new fit: "Fit %d" with the number of fits plus one,
// or the next number after it that no fit uses yet, so that the offer does
// not fail after a fit has been deleted.
std::string ProposedFitName(Cpelkolib &fitlib);

class CpelkoNewFitDlg : public QDialog {
  Q_OBJECT

 public:
  // The view repaints after OK; the dialog has nothing to repaint itself.
  explicit CpelkoNewFitDlg(CpelkoDoc &doc, std::function<void()> repaint,
                           QWidget *parent = nullptr);

  // "New": adds the fit, or says that it cannot, and closes in both cases.
  void accept() override;

 private:
  CpelkoDoc &doc;
  QLineEdit *nameEdit;
  QComboBox *typeCombo;
};
