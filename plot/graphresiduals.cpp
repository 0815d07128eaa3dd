/*
 * Computes each shown fit's residuals once per drawer and draws the residual panel from them:
 * frame and ticks, a title, a grey zero line, and each fit's points. TakeResiduals fills
 * residuals, the weighted and plain fit counts, and residualAxis. DrawResidualPanel calls it
 * before DrawResidualAxes reads the axis and ResidualTitle reads the counts. The axis limit comes
 * from the largest finite residual magnitude among the points inside the X range.
 */
#include <algorithm>
#include <cmath>
#include <mutex>

#include "analysis/residualseries.h"
#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/axismap.h"
#include "plot/graphdrawer.h"
#include "plot/tickformat.h"
#include "plot/tickseries.h"

void GraphDrawer::TakeResiduals() {
  // Once set, later calls on this drawer return at once, so the residuals stay those of the first
  // call.
  if (residualsTaken) return;
  residualsTaken = true;
  Cpelkolib &lib = *doc.fitlib;
  // Fits past maxStyles have no plot style slot and are left out. Their residual vectors never
  // exist, so DrawResidualPanel's loop never reaches them.
  const int nFit = std::min(lib.GetnFit(), CpelkoDoc::maxStyles);
  residuals.assign(nFit, {});
  weightedFits = plainFits = 0;
  // Only the points in the X range are shown, and only they scale the axis.
  const double xlo = std::min(doc.xMin, doc.xMax), xhi = std::max(doc.xMin, doc.xMax);
  double largest = 0.0;
  std::vector<double> parms;
  for (int i = 0; i < nFit; ++i) {
    const PlotStyle &s = doc.plotStyle[i];
    Cfit &fit = *lib.GetFit(i);
    // A fit with no terms, no data, or neither markers nor a data line keeps an empty residual
    // vector, which the panel skips.
    if (fit.GetnExp() <= 0 || fit.GetnData() == 0 || (s.marker == 0 && s.dataLine == 0)) continue;
    // The lock is not taken here. The deferred guard goes to TermParms with the fit.
    std::unique_lock<std::recursive_mutex> guard(fit.lock, std::defer_lock);
    if (!TermParms(fit, parms, guard)) continue;
    const int nParm = fit.GetnParm();
    // parms holds nParm values per term, so 6 values with nParm 3 give nExp 2. A remainder is
    // dropped by the integer division.
    const int nExp = nParm > 0 ? static_cast<int>(parms.size()) / nParm : 0;
    if (nExp <= 0) continue;
    ResidualSeries(fit, parms.data(), nExp, xlo, xhi, residuals[i]);
    // These counts choose the panel's title in ResidualTitle.
    ++(fit.GetWeights() != kWeightsNone ? weightedFits : plainFits);
    // NaN marks a point left out; it and any infinity do not scale the axis.
    for (double r : residuals[i])
      if (std::isfinite(r)) largest = std::max(largest, std::fabs(r));
  }
  residualAxis = ResidualAxis::For(largest);
}

std::string_view GraphDrawer::ResidualTitle() const {
  // Mixed weighted and unweighted fits, or no fits at all, fall through to the neutral title.
  if (weightedFits > 0 && plainFits == 0) return "(y \u2212 f)/\u03c3";
  if (plainFits > 0 && weightedFits == 0) return "y \u2212 f";
  return "Residuals";
}

void GraphDrawer::DrawResidualPanel() {
  if (!doc.showResiduals || !layout.HasResidualPanel()) return;
  TakeResiduals();
  const TwipRect &r = layout.residualRect;
  // Linear and symmetric: -limit at the panel's bottom edge and +limit at its top, so 0 sits at
  // mid height.
  const AxisMap rMap(-residualAxis.limit, residualAxis.limit, false, 10.0, r.bottom, r.top);
  DrawResidualAxes(rMap);

  surface.SetClip(r);
  surface.SetSmooth(true);
  // The zero line is drawn only when the pen could be made, and the pen is restored only then.
  if (CreateLinePen(2, doc.lineWidth, 0x808080)) {
    const int zero = rMap.Map(0.0);
    surface.Line({r.left, zero}, {r.right, zero});
    RestorePen();
  }
  Cpelkolib &lib = *doc.fitlib;
  for (size_t i = 0; i < residuals.size(); ++i) {
    const std::vector<double> &values = residuals[i];
    if (values.empty()) continue;
    Cfit &fit = *lib.GetFit(static_cast<int>(i));
    const PlotStyle &s = doc.plotStyle[i];
    DrawResidualPoints(s, fit, values, rMap, r);
  }
  surface.SetSmooth(false);
  surface.ClearClip();
}

void GraphDrawer::DrawResidualAxes(const AxisMap &rMap) {
  const TwipRect &r = layout.residualRect;
  DrawFrame(r);
  DrawXTicks(r, true);
  // A panel too low for five labels gets three.
  const int64_t H = layout.charHeight, h = H / 2;
  // Y grows upward, so top - bottom is the height. Each quarter must be at least 1.2 character
  // heights. With H 240 that needs a panel of 1152 twips. Otherwise the step is the limit itself,
  // giving labels at -limit, 0 and +limit.
  const bool roomy = (int64_t(r.top) - r.bottom) / 4 >= H * 6 / 5;
  const double inc = roomy ? residualAxis.inc : residualAxis.limit;
  DrawYTicks(r, rMap, TickSeries(-residualAxis.limit, residualAxis.limit, inc), TickFormat("%g"), 0,
             false);
  surface.SetPen(SurfacePen());
  const std::string_view title = ResidualTitle();
  // The title runs upward left of the widest Y label. It is centred on the panel: its start is top
  // + (bottom - top - width)/2, saturated to int.
  surface.TextUpward({SaturateInt(r.left - H - layout.maxYLabelWidth - 2 * h),
                      SaturateInt(r.top + (int64_t(r.bottom) - r.top - TextWidth(title)) / 2)},
                     title);
}
