// What the run dialogs share: the fit list, weights and fit range, the
// state, error and correlation boxes, "Update graph", Run, Stop, Initialize
// and Close,
// the worker of the active run and the once-a-second watch over it. A
// subclass adds its setting boxes and says how they map to the fit.
#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "gui/pelkodlg.h"
#include "run/fitwatch.h"
#include "run/fitworker.h"
#include "run/runsettings.h"
#include "texts/runstate.h"

class CpelkoDoc;
class Cfit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CWeightRangeBox;

class CpelkoFitRunDlg : public CpelkoDlg {
  Q_OBJECT

 public:
  ~CpelkoFitRunDlg() override;

  // While a run is active the dialog cannot be ended by any means.
  void done(int result) override;
  bool IsRunning() const { return fitThread != nullptr; }
  // The index of the fit the last run in this dialog changed, or -1 (none,
  // or Initialize put its parameters back since).
  int LastRunFit() const { return lastRunFit; }

  // One look at the active run: the timer calls it every second; tests
  // call it directly.
  void OnTimer();
  // The timer's period for the next run, 1000 ms unless a measurement
  // needs the end of a run seen sooner.
  void SetTickInterval(int ms) { tickMs = ms; }

 signals:
  // The active run's state for the window's status bar, on every tick;
  // empty once the run has ended.
  void RunStateChanged(const QString &text);

 protected:
  CpelkoFitRunDlg(CpelkoDoc &doc, std::function<void()> repaint, RunMethod method,
                  const QString &title, QWidget *parent);

  // A setting box or a choice of (text, value) items, laid out in the order
  // of the calls.
  QLineEdit *AddSetting(const QString &label, const QString &objectName);
  QComboBox *AddChoice(const QString &label, const QString &objectName,
                       const std::vector<std::pair<QString, int>> &items);
  // Lays out the boxes, lists the fits, saves every fit's parameters and
  // selects the last fit. Subclasses call it once their setting boxes exist.
  void BuildLayout();

  // Fill the setting boxes from a fit's settings.
  virtual void ShowSettings(const RunSettings &settings) = 0;
  // Read the setting boxes into settings and show the doubles read back.
  virtual void ReadSettings(RunSettings &settings) = 0;
  // What the run changes in the settings, shown on every tick and at the end.
  virtual void ShowProgress(const FitLook &) {}
  // A subclass's own widget, laid out under the error and correlation boxes;
  // set before BuildLayout.
  void AddResultWidget(QWidget *widget) { resultWidget = widget; }
  // Shows what belongs to the selected fit while no run is active: on
  // opening, on a new selection, after Initialize and at the end of a run.
  virtual void ShowResult(Cfit &) {}

  static double ReadDouble(const QLineEdit &edit);
  static int ReadInt(const QLineEdit &edit);
  static void ShowDouble(QLineEdit &edit, double value);
  static void ShowInt(QLineEdit &edit, int value);

 private:
  Cfit *SelectedFit() const;
  void ShowState();
  // The error (the sum the run minimises) and the correlation of the fit.
  void ShowObjective(Cfit &fit);
  void ShowValues(const FitLook &look);
  void OnRun();
  void OnStop();
  void OnInitialize();
  void ShowRunning(Cfit &fit);
  void EndRun(Cfit &fit, const RunSummary &run);
  void SetRunning(bool running);

  CpelkoDoc &doc;
  std::function<void()> repaint;
  RunMethod method;
  std::unique_ptr<CFitWorker> fitThread;
  std::unique_ptr<CFitWatch> watch;
  QTimer timer;
  int tickMs = 1000;
  // The error of the active run's last look; NaN before the first.
  double runError = std::numeric_limits<double>::quiet_NaN();

  QComboBox *fitCombo;
  std::vector<std::pair<QLabel *, QWidget *>> settings;
  CWeightRangeBox *weightRange;
  QCheckBox *updateGraphCheck;
  QLineEdit *stateEdit;
  QLineEdit *errorEdit;
  QLineEdit *correlationEdit;
  QPushButton *runButton;
  QPushButton *stopButton;
  QPushButton *initializeButton;
  QPushButton *closeButton;
  QWidget *resultWidget = nullptr;
  int lastRunFit = -1;
};
