// "SA Fit": runs the simulated-annealing minimiser on one fit and shows the
// temperature falling.
#pragma once

#include "gui/run/fitrundlg.h"

class CpelkoSAFitDlg : public CpelkoFitRunDlg {
  Q_OBJECT

 public:
  explicit CpelkoSAFitDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent = nullptr);

 protected:
  void ShowSettings(const RunSettings &settings) override;
  void ReadSettings(RunSettings &settings) override;
  void ShowProgress(const FitLook &look) override;

 private:
  QLineEdit *variationEdit;
  QLineEdit *totalStepEdit;
  QLineEdit *coolingStepEdit;
  QLineEdit *temperatureEdit;
};
