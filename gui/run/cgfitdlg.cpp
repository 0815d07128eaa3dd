#include "gui/run/cgfitdlg.h"

#include <QLineEdit>
#include <utility>

#include "pelko/pelkolib.h"

CpelkoCGFitDlg::CpelkoCGFitDlg(CpelkoDoc &doc, std::function<void()> repaint, QWidget *parent)
    : CpelkoFitRunDlg(doc, std::move(repaint), RunMethod::CG, QStringLiteral("CG Fit"), parent) {
  incrementEdit = AddSetting(QStringLiteral("Increment :"), QStringLiteral("incrementEdit"));
  toleranceEdit = AddSetting(QStringLiteral("Tolerance :"), QStringLiteral("toleranceEdit"));
  BuildLayout();
}

void CpelkoCGFitDlg::ShowSettings(Cfit &fit) {
  double increment = 0, tolerance = 0;
  fit.GetCGParm(&increment, &tolerance);
  ShowDouble(*incrementEdit, increment);
  ShowDouble(*toleranceEdit, tolerance);
}

void CpelkoCGFitDlg::StoreSettings(Cfit &fit) {
  const double increment = ReadDouble(*incrementEdit);
  const double tolerance = ReadDouble(*toleranceEdit);
  fit.SetCGParm(increment, tolerance);
  ShowDouble(*incrementEdit, increment);
  ShowDouble(*toleranceEdit, tolerance);
}
