/*
 * Adds the increment and tolerance boxes to the shared run dialog and maps them to the cgIncrement
 * and cgTolerance fields of the run settings.
 */
#include "gui/run/cgfitdlg.h"

#include <QLineEdit>
#include <utility>

CpelkoCGFitDlg::CpelkoCGFitDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent)
    : CpelkoFitRunDlg(doc, std::move(repaint), RunMethod::CG, QStringLiteral("CG Fit"), parent) {
  incrementEdit = AddSetting(QStringLiteral("Increment :"), QStringLiteral("incrementEdit"));
  toleranceEdit = AddSetting(QStringLiteral("Tolerance :"), QStringLiteral("toleranceEdit"));
  // Comes after both AddSetting calls, because BuildLayout lays out only the boxes added so far.
  BuildLayout();
}

void CpelkoCGFitDlg::ShowSettings(const RunSettings &settings) {
  ShowDouble(*incrementEdit, settings.cgIncrement);
  ShowDouble(*toleranceEdit, settings.cgTolerance);
}

void CpelkoCGFitDlg::ReadSettings(RunSettings &settings) {
  settings.cgIncrement = ReadDouble(*incrementEdit);
  settings.cgTolerance = ReadDouble(*toleranceEdit);
  // The values as read are shown back in the boxes.
  ShowSettings(settings);
}
