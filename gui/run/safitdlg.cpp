/*
 * Adds the four simulated-annealing settings as rows of the shared fit-run dialog and moves them
 * between those boxes and RunSettings. During a run, the temperature box shows the temperature
 * each progress report carries.
 */
#include "gui/run/safitdlg.h"

#include <QLineEdit>
#include <utility>

CpelkoSAFitDlg::CpelkoSAFitDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent)
    : CpelkoFitRunDlg(doc, std::move(repaint), RunMethod::SA, QStringLiteral("SA Fit"), parent) {
  variationEdit = AddSetting(QStringLiteral("Max. Variation :"), QStringLiteral("variationEdit"));
  totalStepEdit = AddSetting(QStringLiteral("Total Step :"), QStringLiteral("totalStepEdit"));
  coolingStepEdit = AddSetting(QStringLiteral("Cooling Step :"), QStringLiteral("coolingStepEdit"));
  temperatureEdit = AddSetting(QStringLiteral("Temperature :"), QStringLiteral("temperatureEdit"));
  BuildLayout();
}

void CpelkoSAFitDlg::ShowSettings(const RunSettings &settings) {
  ShowDouble(*variationEdit, settings.saVariation);
  ShowInt(*totalStepEdit, settings.saTotalSteps);
  ShowInt(*coolingStepEdit, settings.saCoolingSteps);
  ShowDouble(*temperatureEdit, settings.saTemperature);
}

void CpelkoSAFitDlg::ReadSettings(RunSettings &settings) {
  settings.saVariation = ReadDouble(*variationEdit);
  settings.saTotalSteps = ReadInt(*totalStepEdit);
  settings.saCoolingSteps = ReadInt(*coolingStepEdit);
  settings.saTemperature = ReadDouble(*temperatureEdit);
  // The two real values are written back as parsed, so the boxes show the numbers that were
  // actually read; the step counts keep their typed text.
  ShowDouble(*variationEdit, settings.saVariation);
  ShowDouble(*temperatureEdit, settings.saTemperature);
}

void CpelkoSAFitDlg::ShowProgress(const FitLook &look) {
  // Only the temperature changes while the run goes on, so only its box is refreshed.
  ShowDouble(*temperatureEdit, look.temperature);
}
