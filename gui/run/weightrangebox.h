// The weights (none, error bars, Poisson) and the fit range (Lo, Hi; an
// empty box is an open end) of the run dialogs: shows a fit's run settings
// and reads the boxes into them when a run starts.
#pragma once

#include <QWidget>
#include <string>

struct RunSettings;
class QComboBox;
class QLineEdit;

class CWeightRangeBox : public QWidget {
  Q_OBJECT

 public:
  explicit CWeightRangeBox(QWidget *parent = nullptr);

  void Show(const RunSettings &settings);
  // Reads the boxes into settings. Returns why they cannot be read (a range
  // that is not one), with settings unchanged; else empty.
  std::string Read(RunSettings &settings) const;
  // Read-only while a run is active.
  void SetRunning(bool running);

 private:
  QComboBox *weightCombo;  // each item's data is its kWeights value
  QLineEdit *loEdit;
  QLineEdit *hiEdit;
};
