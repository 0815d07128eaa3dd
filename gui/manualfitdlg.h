// The Manual Fit dialog: sets one parameter of one fit at a time, by value
// or by a slider that scales it between 0 and twice its captured value; the
// graph follows every change at once.
#pragma once

#include <functional>

#include "gui/pelkodlg.h"

class CpelkoDoc;
class Cfit;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;

class CpelkoManualFitDlg : public CpelkoDlg {
  Q_OBJECT

 public:
  explicit CpelkoManualFitDlg(CpelkoDoc &doc, std::function<void()> repaint,
                              QWidget *parent = nullptr);

  void FillLists();
  // Captures the selected parameter as the slider's base and centres the slider.
  void ShowValue();
  void Set();
  // Restores the selected fit's values saved at opening; fixed flags stay.
  void Initialize();

 private:
  // The selected fit with the selected term and parameter; null when any
  // of the three has no selection.
  Cfit *SelectedParm(int &term, int &parm) const;
  void OnSlider(int position);

  CpelkoDoc &doc;
  std::function<void()> repaint;
  double baseValue = 0.0;
  int baseFixed = 0;

  QComboBox *fitCombo;
  QListWidget *expList;
  QListWidget *parmList;
  QLineEdit *valueEdit;
  QPushButton *setButton;
  QSlider *slider;
};
