/*
 * Draws a fit's model curves as polylines through the shared samples. Draw first takes its own
 * copy of the term parameters from the FitParmSource, handing it the deferred lock. It then
 * selects each style's pen and calls DrawCurve once per term and once for the sum.
 */
#include "plot/curvespainter.h"

#include <mutex>

#include "analysis/termsum.h"
#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/curvesamples.h"
#include "plot/fitparmsource.h"
#include "plot/paintlayout.h"
#include "plot/stylepens.h"

CurvesPainter::CurvesPainter(DrawSurface &surface, const PaintLayout &layout, FitParmSource &parms,
                             const CurveSamples &samples)
    : surface(surface), layout(layout), parms(parms), samples(samples) {}

void CurvesPainter::Draw(const PlotStyle &s, Cfit &fit) {
  if (fit.GetnExp() <= 0 || (s.eachLine == 0 && s.funcLine == 0)) return;
  std::unique_lock<std::recursive_mutex> guard(fit.lock, std::defer_lock);
  // Nothing is drawn when no copy could be had, shown by a count of zero or less.
  const int nExp = parms.TermParms(fit, termParms, guard);
  if (nExp <= 0) return;
  if (s.eachLine != 0) {
    const bool made = SelectLinePen(surface, s.eachLine, s.eachWidth, s.eachColor);
    for (int t = 0; t < nExp; ++t) DrawCurve(fit, nExp, t);
    if (made) RestorePen(surface);
  }
  if (s.funcLine != 0) {
    const bool made = SelectLinePen(surface, s.funcLine, s.funcWidth, s.funcColor);
    DrawCurve(fit, nExp, -1);
    if (made) RestorePen(surface);
  }
}

void CurvesPainter::DrawCurve(Cfit &fit, int nExp, int term) {
  const int nParm = fit.GetnParm();
  const int count = samples.Count();
  const AxisMap &yMap = layout.plot.Y();
  curve.resize(count);
  ClearUpperVectorState();
  for (int k = 0; k < count; ++k) {
    const double x = samples.x[k];
    // Term t's parameters start at t * nParm in the term-major copy: term 2 of 3-parameter terms
    // starts at index 6.
    const double v = term >= 0 ? fit.FuncTerm(x, term, termParms.data() + term * nParm)
                               : TermSum(fit, termParms.data(), nExp, x);
    // A value Map cannot place becomes -1, outside the plot, and the polyline still runs through
    // it.
    curve[k] = {samples.px[k], yMap.Map(v)};
  }
  surface.Polyline(curve.data(), count);
}
