// The Guess dialog: first parameters for a fit made from its data, from a
// shape list (Peaks) or a number of terms. Apply guesses, sets the fit's
// parameters and shows what the guess found (the BIC of each count tried
// when the count was "auto"); the user then runs a fit.
#pragma once

#include <functional>
#include <string>

#include "gui/editdlg.h"

class CpelkoDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CpelkoGuessDlg : public CpelkoEditDlg {
  Q_OBJECT

 public:
  // Opens on fit `fitIndex`, or on the last fit when it is out of range.
  CpelkoGuessDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent = nullptr,
                 int fitIndex = -1);

 protected:
  // Guesses and sets the parameters; false, with the reason shown, when
  // the guess fails. OK after an Apply of the same text sets nothing again.
  bool Save() override;

 private:
  void ShowFit();

  CpelkoDoc &doc;
  // The fit and text of the last guess set, so that OK does not redo it.
  int appliedFit = -1;
  std::string appliedText;

  QComboBox *fitCombo;
  QLabel *typeLabel;
  QLabel *hintLabel;
  QLineEdit *guessEdit;
  QPlainTextEdit *outcomeEdit;
};
