#include "gui/run/safitdlg.h"

#include <QLineEdit>
#include <utility>

#include "pelko/pelkolib.h"

CpelkoSAFitDlg::CpelkoSAFitDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent)
    : CpelkoFitRunDlg(doc, std::move(repaint), RunMethod::SA, QStringLiteral("SA Fit"), parent) {
  variationEdit = AddSetting(QStringLiteral("Max. Variation :"), QStringLiteral("variationEdit"));
  totalStepEdit = AddSetting(QStringLiteral("Total Step :"), QStringLiteral("totalStepEdit"));
  coolingStepEdit = AddSetting(QStringLiteral("Cooling Step :"), QStringLiteral("coolingStepEdit"));
  temperatureEdit = AddSetting(QStringLiteral("Temperature :"), QStringLiteral("temperatureEdit"));
  BuildLayout();
}

void CpelkoSAFitDlg::ShowSettings(Cfit &fit) {
  double variation = 0, temperature = 0;
  int total = 0, cooling = 0;
  fit.GetSAParm(&variation, &temperature, &total, &cooling);
  ShowDouble(*variationEdit, variation);
  ShowInt(*totalStepEdit, total);
  ShowInt(*coolingStepEdit, cooling);
  ShowDouble(*temperatureEdit, temperature);
}

void CpelkoSAFitDlg::StoreSettings(Cfit &fit) {
  const double variation = ReadDouble(*variationEdit);
  const double temperature = ReadDouble(*temperatureEdit);
  fit.SetSAParm(variation, temperature, ReadInt(*totalStepEdit), ReadInt(*coolingStepEdit));
  ShowDouble(*variationEdit, variation);
  ShowDouble(*temperatureEdit, temperature);
}

void CpelkoSAFitDlg::ShowProgress(const FitLook &look) {
  ShowDouble(*temperatureEdit, look.temperature);
}
