/*
 * Adds each fit's name to the combo in fit order, then selects the last one.
 */
#include "gui/fitcombo.h"

#include <QComboBox>
#include <QString>

#include "pelko/pelkolib.h"

void FillFitCombo(QComboBox &combo, Cpelkolib &fitlib) {
  const int n = fitlib.GetnFit();
  for (int i = 0; i < n; ++i) combo.addItem(QString::fromUtf8(fitlib.GetFit(i)->name));
  combo.setCurrentIndex(n - 1);
}
