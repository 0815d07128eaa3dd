// Fit > Results, also shown after an LM run: a fit's method and how its
// last run ended, statistics, parameters with standard errors, peak
// quantities and correlations at its current parameters, strong
// correlations (|r| > 0.95) highlighted; a run that was stopped or did not
// converge is said above them. Copy puts the whole as tab-separated text on
// the clipboard.
#pragma once

#include <QDialog>
#include <string>

#include "texts/fitreport.h"

class CpelkoDoc;
class QComboBox;
class QLabel;
class QTableWidget;

class CpelkoResultsDlg : public QDialog {
  Q_OBJECT

 public:
  CpelkoResultsDlg(CpelkoDoc &doc, QWidget *parent = nullptr);
  // Opened on the fit of that index rather than on the last fit.
  CpelkoResultsDlg(CpelkoDoc &doc, int fitIndex, QWidget *parent = nullptr);

 private:
  void ShowFit(int index);
  void Copy();

  CpelkoDoc &doc;
  QComboBox *nameBox;
  QLabel *outcomeLabel;
  QTableWidget *table;
  std::string text;  // what Copy copies
};
