/*
 * Lays out one row: a weights combo box, then the Lo and Hi range boxes. Show fills the row from a
 * RunSettings. Read parses both range ends through ReadFitRange and writes weights and range only
 * when that reports no problem. SetRunning locks the row for the length of a run.
 */
#include "gui/run/weightrangebox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "pelko/pelkolib.h"
#include "run/runsettings.h"
#include "texts/fitrangetext.h"

namespace {

// Both range ends share this setup; the placeholder shows only while the box is empty.
QLineEdit *EndEdit(const QString &objectName, QWidget *parent) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(objectName);
  edit->setPlaceholderText(QStringLiteral("open"));
  return edit;
}

}  // namespace

CWeightRangeBox::CWeightRangeBox(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("weightRangeBox"));
  weightCombo = new QComboBox(this);
  weightCombo->setObjectName(QStringLiteral("weightCombo"));
  // Show finds items by this data and Read returns it, so the list's order never has to match the
  // weights values.
  weightCombo->addItem(QStringLiteral("None"), kWeightsNone);
  weightCombo->addItem(QStringLiteral("Error bars"), kWeightsBars);
  weightCombo->addItem(QStringLiteral("Poisson (\u221ay)"), kWeightsPoisson);
  loEdit = EndEdit(QStringLiteral("rangeLoEdit"), this);
  hiEdit = EndEdit(QStringLiteral("rangeHiEdit"), this);
  auto *layout = new QHBoxLayout(this);
  // Zero margins let the row sit flush inside the run dialog's own layout.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Weights :"), this));
  layout->addWidget(weightCombo);
  layout->addSpacing(12);
  layout->addWidget(new QLabel(QStringLiteral("Fit range  Lo :"), this));
  layout->addWidget(loEdit);
  layout->addWidget(new QLabel(QStringLiteral("Hi :"), this));
  layout->addWidget(hiEdit);
}

void CWeightRangeBox::Show(const RunSettings &settings) {
  // findData gives -1 for a weights value that no item carries; max turns that into 0, so an
  // unknown value shows as None.
  weightCombo->setCurrentIndex(std::max(0, weightCombo->findData(settings.weights)));
  loEdit->setText(QString::fromStdString(FitRangeEndText(settings.rangeLo)));
  hiEdit->setText(QString::fromStdString(FitRangeEndText(settings.rangeHi)));
}

std::string CWeightRangeBox::Read(RunSettings &settings) const {
  // Both ends are parsed before anything is written. On a problem, even the weights stay as they
  // were.
  const FitRangeRead range =
      ReadFitRange(loEdit->text().toStdString(), hiEdit->text().toStdString());
  if (!range.problem.empty()) return range.problem;
  settings.weights = weightCombo->currentData().toInt();
  settings.rangeLo = range.lo;
  settings.rangeHi = range.hi;
  return {};
}

void CWeightRangeBox::SetRunning(bool running) {
  weightCombo->setEnabled(!running);
  // The edits turn read-only instead of disabled, so their text can still be selected. The combo
  // box has no such mode and is disabled.
  loEdit->setReadOnly(running);
  hiEdit->setReadOnly(running);
}
