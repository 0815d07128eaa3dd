// "LM Fit": runs the Levenberg-Marquardt minimiser on one fit and shows its
// parameters with their standard errors.
#pragma once

#include "gui/run/fitrundlg.h"

class QComboBox;
class QLabel;
class QTableWidget;

class CpelkoLMFitDlg : public CpelkoFitRunDlg {
  Q_OBJECT

 public:
  explicit CpelkoLMFitDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent = nullptr);

 protected:
  void ShowSettings(const RunSettings &settings) override;
  void ReadSettings(RunSettings &settings) override;
  void ShowResult(Cfit &fit) override;

 private:
  QLineEdit *maxIterEdit;
  QLineEdit *toleranceEdit;
  QComboBox *errorsCombo;
  QLabel *noteLabel;
  QTableWidget *resultTable;
};
