/*
 * Provides the shared frame of the run dialogs. A subclass adds its setting boxes and then calls
 * BuildLayout, which places the widgets and saves every fit's parameters for Initialize. Run
 * checks the boxes against a copy of the fit's settings, writes them, and starts a worker, a watch
 * and the timer on the fit. Each tick shows progress through the watch until the worker's Poll
 * returns a summary; the run then ends, is recorded, and the controls are unlocked. While a worker
 * exists, Run, Initialize, Close, the fit list and done are all blocked.
 */
#include "gui/run/fitrundlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <limits>
#include <string>
#include <utility>

#include "document/pelkodoc.h"
#include "gui/fitcombo.h"
#include "gui/messagebox.h"
#include "gui/run/weightrangebox.h"
#include "gui/settings.h"
#include "pelko/pelkolib.h"
#include "run/runsettings.h"
#include "texts/numbertext.h"
#include "texts/runstate.h"

namespace {

// How long a tick waits for a look at the running fit before it shows the
// count alone; the look then appears on a later tick.
constexpr std::chrono::milliseconds lookWait(20);

// Whether the run dialogs repaint the graph on every tick, kept between runs of the program.
const QString kUpdateGraphKey = QStringLiteral("Run/UpdateGraph");

QLineEdit *ReadOnlyBox(const QString &objectName, QWidget *parent) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(objectName);
  edit->setReadOnly(true);
  return edit;
}

QPushButton *Button(const QString &text, const QString &objectName, QWidget *parent) {
  auto *button = new QPushButton(text, parent);
  button->setObjectName(objectName);
  return button;
}

}  // namespace

CpelkoFitRunDlg::CpelkoFitRunDlg(CpelkoDoc &doc, std::function<void()> repaint, RunMethod method,
                                 const QString &title, QWidget *parent)
    : CpelkoDlg(title, parent), doc(doc), repaint(std::move(repaint)), method(method) {
  // Modal, so the application's other windows take no input while the dialog is shown.
  setModal(true);
  fitCombo = new QComboBox(this);
  fitCombo->setObjectName(QStringLiteral("fitCombo"));
  weightRange = new CWeightRangeBox(this);
  updateGraphCheck = new QCheckBox(QStringLiteral("Update graph"), this);
  updateGraphCheck->setObjectName(QStringLiteral("updateGraphCheck"));
  stateEdit = ReadOnlyBox(QStringLiteral("stateEdit"), this);
  errorEdit = ReadOnlyBox(QStringLiteral("errorEdit"), this);
  correlationEdit = ReadOnlyBox(QStringLiteral("correlationEdit"), this);
  runButton = Button(QStringLiteral("Run"), QStringLiteral("runButton"), this);
  stopButton = Button(QStringLiteral("Stop"), QStringLiteral("stopButton"), this);
  initializeButton = Button(QStringLiteral("Initialize"), QStringLiteral("initializeButton"), this);
  closeButton = Button(QStringLiteral("Close"), QStringLiteral("closeButton"), this);

  connect(runButton, &QPushButton::clicked, this, &CpelkoFitRunDlg::OnRun);
  connect(stopButton, &QPushButton::clicked, this, &CpelkoFitRunDlg::OnStop);
  connect(initializeButton, &QPushButton::clicked, this, &CpelkoFitRunDlg::OnInitialize);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  // The timer is started only in OnRun and stopped only in EndRun.
  connect(&timer, &QTimer::timeout, this, &CpelkoFitRunDlg::OnTimer);
}

// The worker's destructor stops and joins a run still going: the fit it
// works on belongs to the document and must not be touched after this.
CpelkoFitRunDlg::~CpelkoFitRunDlg() = default;

QLineEdit *CpelkoFitRunDlg::AddSetting(const QString &label, const QString &objectName) {
  auto *edit = new QLineEdit(this);
  edit->setObjectName(objectName);
  // Each box is kept with its label in call order. BuildLayout gives each pair a row, and
  // SetRunning locks them.
  settings.emplace_back(new QLabel(label, this), edit);
  return edit;
}

QComboBox *CpelkoFitRunDlg::AddChoice(const QString &label, const QString &objectName,
                                      const std::vector<std::pair<QString, int>> &items) {
  auto *combo = new QComboBox(this);
  combo->setObjectName(objectName);
  // Each item carries its int value as data, which subclasses read back with currentData and
  // findData.
  for (const auto &[text, value] : items) combo->addItem(text, value);
  settings.emplace_back(new QLabel(label, this), combo);
  return combo;
}

void CpelkoFitRunDlg::BuildLayout() {
  auto *grid = new QGridLayout(this);
  int row = 0;
  grid->addWidget(new QLabel(QStringLiteral("Name :"), this), row, 0);
  grid->addWidget(fitCombo, row++, 1, 1, 2);
  const int firstSetting = row;
  for (const auto &[label, edit] : settings) {
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row++, 1);
  }
  // The check box spans all setting rows in columns 2 and 3: with two settings in rows 1 and 2, it
  // spans those two rows.
  grid->addWidget(updateGraphCheck, firstSetting, 2, row - firstSetting, 2, Qt::AlignCenter);
  grid->addWidget(weightRange, row++, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("State :"), this), row, 0);
  grid->addWidget(stateEdit, row++, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Error :"), this), row, 0);
  grid->addWidget(errorEdit, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("Correlation :"), this), row, 2, Qt::AlignRight);
  grid->addWidget(correlationEdit, row++, 3);
  if (resultWidget) grid->addWidget(resultWidget, row++, 0, 1, 4);
  auto *buttons = new QHBoxLayout;
  for (QPushButton *button : {runButton, stopButton, initializeButton, closeButton})
    buttons->addWidget(button);
  grid->addLayout(buttons, row, 0, 1, 4);

  Cpelkolib &fitlib = *doc.fitlib;
  // SaveParm keeps the parameters that Initialize's LoadParm restores, so Initialize returns a fit
  // to its values at the time the dialog opened.
  for (int i = 0; i < fitlib.GetnFit(); ++i) fitlib.GetFit(i)->SaveParm();
  FillFitCombo(*fitCombo, fitlib);
  // Called before the connect, so the first fill happens only once.
  ShowState();
  connect(fitCombo, &QComboBox::currentIndexChanged, this, &CpelkoFitRunDlg::ShowState);
  // The box is checked when the setting has never been stored.
  updateGraphCheck->setChecked(PelkoSettings().value(kUpdateGraphKey, true).toBool());
  connect(updateGraphCheck, &QCheckBox::toggled, this,
          [](bool checked) { PelkoSettings().setValue(kUpdateGraphKey, checked); });
}

double CpelkoFitRunDlg::ReadDouble(const QLineEdit &edit) {
  return LeadingDouble(edit.text().toStdString());
}

int CpelkoFitRunDlg::ReadInt(const QLineEdit &edit) {
  return LeadingInt(edit.text().toStdString());
}

void CpelkoFitRunDlg::ShowDouble(QLineEdit &edit, double value) {
  edit.setText(QString::fromStdString(FormatG(value)));
}

void CpelkoFitRunDlg::ShowInt(QLineEdit &edit, int value) { edit.setText(QString::number(value)); }

Cfit *CpelkoFitRunDlg::SelectedFit() const {
  const int index = fitCombo->currentIndex();
  // currentIndex is -1 for an empty list, and this then gives null, which every caller checks.
  return index < 0 ? nullptr : doc.fitlib->GetFit(index);
}

void CpelkoFitRunDlg::ShowState() {
  Cfit *fit = SelectedFit();
  if (!fit) return;
  const RunSettings settings = RunSettings::Of(*fit);
  ShowSettings(settings);
  weightRange->Show(settings);
  ShowObjective(*fit);
  ShowResult(*fit);
}

void CpelkoFitRunDlg::ShowObjective(Cfit &fit) {
  // Without parameters or data no look is taken, and the boxes say so instead.
  if (fit.GetnExp() > 0 && fit.GetnData() > 0) {
    stateEdit->clear();
    ShowValues(LookAt(fit));
  } else {
    stateEdit->setText(QStringLiteral("No Data or No Parameter"));
    errorEdit->clear();
    correlationEdit->clear();
  }
}

void CpelkoFitRunDlg::ShowValues(const FitLook &look) {
  ShowDouble(*errorEdit, look.error);
  ShowDouble(*correlationEdit, look.correlation);
}

void CpelkoFitRunDlg::OnRun() {
  // Run is ignored while a worker exists.
  if (fitThread) return;
  Cfit *fit = SelectedFit();
  if (!fit || fit->GetnExp() < 1 || fit->GetnData() < 1) return;
  // The boxes are read into settings of their own, checked, and written
  // into the fit to check its points; they are taken back unless the run
  // starts: a refused run changes neither the fit nor the document.
  const RunSettings kept = RunSettings::Of(*fit);
  RunSettings wanted = kept;
  // An empty string means no problem. The weight and range box is read first; only if it succeeds
  // are the setting boxes read, and both are shown back as read.
  std::string problem = weightRange->Read(wanted);
  if (problem.empty()) {
    weightRange->Show(wanted);
    ReadSettings(wanted);
    // Stop ends a run of SA total steps 0.
    problem = wanted.Problem(method, true);
  }
  if (problem.empty())
    problem = wanted.WriteTo(*fit) ? RunPointsProblem(*fit) : "Allocation failure.";
  if (!problem.empty()) {
    // Out of memory the fit may keep what was written: the undo history
    // then takes it as an edit, so that it still describes the document.
    if (!kept.WriteTo(*fit)) doc.SetModifiedFlag();
    ShowMessage(this, problem);
    return;
  }
  // New weights or a new range are a step of their own, before the worker
  // shares the fit.
  if (wanted.ScopeDiffers(kept)) doc.SetModifiedFlag();
  // The worker and the watch share the fit. runError is reset so the first tick's status text
  // carries no error from an earlier run.
  fitThread = std::make_unique<CFitWorker>(*fit, method);
  watch = std::make_unique<CFitWatch>(*fit);
  runError = std::numeric_limits<double>::quiet_NaN();
  fitThread->Start();
  // tickMs is read here, so SetTickInterval takes effect only from the next run.
  timer.start(tickMs);
  SetRunning(true);
}

void CpelkoFitRunDlg::OnStop() {
  // With no worker, the stop flag is set on the selected fit itself.
  if (fitThread)
    fitThread->Stop();
  else if (Cfit *fit = SelectedFit())
    fit->SetStop();
}

void CpelkoFitRunDlg::OnInitialize() {
  Cfit *fit = SelectedFit();
  if (!fit) return;
  // Restores the parameters saved by BuildLayout. LastRunFit turns to -1 only if this fit is the
  // one the last run changed.
  fit->LoadParm();
  if (fitCombo->currentIndex() == lastRunFit) lastRunFit = -1;
  // What the boxes showed belonged to the run, not to these parameters.
  stateEdit->clear();
  errorEdit->clear();
  correlationEdit->clear();
  ShowResult(*fit);
  repaint();
}

void CpelkoFitRunDlg::OnTimer() {
  // Ticks with no worker or no selected fit do nothing. The fit list is disabled during a run, so
  // the selected fit is the one being run.
  if (!fitThread) return;
  Cfit *fit = SelectedFit();
  if (!fit) return;
  // Poll gives a summary once the run has ended; until then each tick shows progress.
  if (const std::optional<RunSummary> run = fitThread->Poll())
    EndRun(*fit, *run);
  else
    ShowRunning(*fit);
}

void CpelkoFitRunDlg::ShowRunning(Cfit &fit) {
  const int count = fit.GetCount();
  stateEdit->setText(QString::fromStdString(RunningText(count)));
  // The look waits at most lookWait. If none comes, only the count is shown, and runError keeps
  // the last error for the status text.
  if (const std::optional<FitLook> look = watch->Look(lookWait)) {
    ShowProgress(*look);
    ShowValues(*look);
    runError = look->error;
  }
  emit RunStateChanged(QString::fromStdString(RunProgressText(method, count, runError)));
  if (updateGraphCheck->isChecked()) repaint();
}

void CpelkoFitRunDlg::EndRun(Cfit &fit, const RunSummary &run) {
  // Watch and worker are released first, so IsRunning is false, and done works again, before
  // SetRunning(false) enables Close.
  watch.reset();
  fitThread.reset();
  timer.stop();
  // Only a run that changed the fit is recorded and remembered in lastRunFit. The document is
  // marked modified either way.
  if (run.ChangedFit()) {
    doc.runRecords.Set(fit, {MethodName(method), run.outcome});
    lastRunFit = fitCombo->currentIndex();
  }
  doc.SetModifiedFlag();
  // The summary's values take the place of the last look, so the boxes show the state at the end.
  const FitLook look{run.error, run.correlation, run.temperature};
  ShowProgress(look);
  stateEdit->setText(QString::fromStdString(OutcomeText(run)));
  if (!run.failure.empty()) ShowMessage(this, run.failure);
  // Beeps at every end except a stop.
  if (run.outcome != kFitStopped) QApplication::beep();
  ShowValues(look);
  ShowResult(fit);
  SetRunning(false);
  // The empty text tells the status bar that the run has ended.
  emit RunStateChanged(QString());
  repaint();
}

void CpelkoFitRunDlg::SetRunning(bool running) {
  for (const auto &[label, box] : settings) {
    // Line edits become read-only, so their text can still be selected. Other boxes, such as
    // combos, are disabled.
    if (auto *edit = qobject_cast<QLineEdit *>(box))
      edit->setReadOnly(running);
    else
      box->setEnabled(!running);
  }
  weightRange->SetRunning(running);
  // Stop is not in this list and stays enabled during a run.
  for (QWidget *control :
       std::initializer_list<QWidget *>{runButton, initializeButton, closeButton, fitCombo})
    control->setEnabled(!running);
}

void CpelkoFitRunDlg::done(int result) {
  // Accept, reject and the Close button all end in done, so returning here keeps the dialog open
  // during a run.
  if (fitThread) return;
  QDialog::done(result);
}
