/*
 * Take gathers residuals for each fit that has terms and data and a style showing it, keeping the
 * points inside the X range. It counts weighted and unweighted fits and sizes a symmetric axis
 * from the largest finite residual magnitude. FitParmSource supplies the term parameters and the
 * term count. Title picks the label from the counts.
 */
#include "plot/panelresiduals.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "analysis/residualseries.h"
#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/fitparmsource.h"

PanelResiduals PanelResiduals::Take(CpelkoDoc &doc, FitParmSource &parms) {
  PanelResiduals taken;
  Cpelkolib &lib = *doc.fitlib;
  const int nFit = std::min(lib.GetnFit(), CpelkoDoc::maxStyles);
  taken.values.assign(nFit, {});
  // Only the points in the X range are shown, and only they scale the axis.
  const double xlo = std::min(doc.xMin, doc.xMax), xhi = std::max(doc.xMin, doc.xMax);
  double largest = 0.0;
  std::vector<double> termParms;
  for (int i = 0; i < nFit; ++i) {
    const PlotStyle &s = doc.plotStyle[i];
    Cfit &fit = *lib.GetFit(i);
    if (fit.GetnExp() <= 0 || fit.GetnData() == 0 || (s.marker == 0 && s.dataLine == 0)) continue;
    std::unique_lock<std::recursive_mutex> guard(fit.lock, std::defer_lock);
    // A count of zero or less means nothing to evaluate, so that fit's residuals stay empty and
    // the panel skips it.
    const int nExp = parms.TermParms(fit, termParms, guard);
    if (nExp <= 0) continue;
    ResidualSeries(fit, termParms.data(), nExp, xlo, xhi, taken.values[i]);
    ++(fit.GetWeights() != kWeightsNone ? taken.weightedFits : taken.plainFits);
    for (double r : taken.values[i])
      if (std::isfinite(r)) largest = std::max(largest, std::fabs(r));
  }
  taken.axis = ResidualAxis::For(largest);
  return taken;
}

std::string_view PanelResiduals::Title() const {
  // Mixed fits, or none shown, get the neutral title.
  if (weightedFits > 0 && plainFits == 0) return "(y \u2212 f)/\u03c3";
  if (plainFits > 0 && weightedFits == 0) return "y \u2212 f";
  return "Residuals";
}
