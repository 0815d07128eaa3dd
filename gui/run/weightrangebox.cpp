#include "gui/run/weightrangebox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "forms/fitrangetext.h"
#include "pelko/pelkolib.h"

namespace {

QLineEdit *EndEdit(const QString &objectName, QWidget *parent) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(objectName);
  edit->setPlaceholderText(QStringLiteral("open"));
  return edit;
}

// The engine takes any end that is not finite as open.
bool SameEnd(double a, double b) { return a == b || (!std::isfinite(a) && !std::isfinite(b)); }

}  // namespace

CWeightRangeBox::CWeightRangeBox(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("weightRangeBox"));
  weightCombo = new QComboBox(this);
  weightCombo->setObjectName(QStringLiteral("weightCombo"));
  weightCombo->addItem(QStringLiteral("None"), kWeightsNone);
  weightCombo->addItem(QStringLiteral("Error bars"), kWeightsBars);
  weightCombo->addItem(QStringLiteral("Poisson (\u221ay)"), kWeightsPoisson);
  loEdit = EndEdit(QStringLiteral("rangeLoEdit"), this);
  hiEdit = EndEdit(QStringLiteral("rangeHiEdit"), this);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Weights :"), this));
  layout->addWidget(weightCombo);
  layout->addSpacing(12);
  layout->addWidget(new QLabel(QStringLiteral("Fit range  Lo :"), this));
  layout->addWidget(loEdit);
  layout->addWidget(new QLabel(QStringLiteral("Hi :"), this));
  layout->addWidget(hiEdit);
}

void CWeightRangeBox::Show(Cfit &fit) {
  double lo = 0, hi = 0;
  fit.GetRange(&lo, &hi);
  weightCombo->setCurrentIndex(std::max(0, weightCombo->findData(fit.GetWeights())));
  loEdit->setText(QString::fromStdString(FitRangeEndText(lo)));
  hiEdit->setText(QString::fromStdString(FitRangeEndText(hi)));
}

std::string CWeightRangeBox::Store(Cfit &fit, bool &changed) {
  changed = false;
  const FitRangeRead range =
      ReadFitRange(loEdit->text().toStdString(), hiEdit->text().toStdString());
  if (!range.problem.empty()) return range.problem;
  const int weights = weightCombo->currentData().toInt();
  const int oldWeights = fit.GetWeights();
  double lo = 0, hi = 0;
  fit.GetRange(&lo, &hi);
  if (weights != oldWeights || !SameEnd(lo, range.lo) || !SameEnd(hi, range.hi)) {
    if (!fit.SetWeights(weights)) return "Allocation failure.";
    if (!fit.SetRange(range.lo, range.hi)) {
      fit.SetWeights(oldWeights);
      return "Allocation failure.";
    }
    changed = true;
  }
  Show(fit);
  return {};
}

void CWeightRangeBox::SetRunning(bool running) {
  weightCombo->setEnabled(!running);
  loEdit->setReadOnly(running);
  hiEdit->setReadOnly(running);
}
