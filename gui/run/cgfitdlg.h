// "CG Fit": runs the conjugate-gradient minimiser on one fit.
#pragma once

#include "gui/run/fitrundlg.h"

class CpelkoCGFitDlg : public CpelkoFitRunDlg {
  Q_OBJECT

 public:
  explicit CpelkoCGFitDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent = nullptr);

 protected:
  void ShowSettings(const RunSettings &settings) override;
  void ReadSettings(RunSettings &settings) override;

 private:
  QLineEdit *incrementEdit;
  QLineEdit *toleranceEdit;
};
