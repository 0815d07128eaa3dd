// The weights (none, error bars, Poisson) and the fit range (Lo, Hi; an
// empty box is an open end) of the run dialogs: shows a fit's settings and writes the boxes into
// the fit when a run starts.
#pragma once

#include <QWidget>
#include <string>

class Cfit;
class QComboBox;
class QLineEdit;

class CWeightRangeBox : public QWidget {
  Q_OBJECT

 public:
  explicit CWeightRangeBox(QWidget *parent = nullptr);

  void Show(Cfit &fit);
  // Writes the boxes into the fit. Returns why they cannot be written (a
  // range that is not one, no memory), with the fit unchanged; else empty,
  // and changed tells whether the fit's settings are new.
  std::string Store(Cfit &fit, bool &changed);
  // Read-only while a run is active.
  void SetRunning(bool running);

 private:
  QComboBox *weightCombo;  // each item's data is its kWeights value
  QLineEdit *loEdit;
  QLineEdit *hiEdit;
};
