/*
 * Runs a paint pass by handing shared state to painters. The layout's rectangles become a
 * PaintLayout that the axes, residual, data, band, curve and legend painters read, and parms
 * supplies each fit's parameters to the band and curves. The residuals are taken lazily, once per
 * drawer. Whenever the residuals or the layout change, the PaintLayout is rebuilt, so it must be
 * current before any painter runs.
 */
#include "plot/graphdrawer.h"

#include <algorithm>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/axespainter.h"
#include "plot/bandpainter.h"
#include "plot/curvesamples.h"
#include "plot/curvespainter.h"
#include "plot/legendpainter.h"
#include "plot/residualspainter.h"

// paint is declared before data, so data is built from an initialised paint; while no residuals
// have been taken, paint uses a default ResidualAxis.
GraphDrawer::GraphDrawer(CpelkoDoc &doc, DrawSurface &surface, GraphLayout &layout,
                         CurveParmCache *curves)
    : doc(doc),
      surface(surface),
      layout(layout),
      parms(curves),
      paint(doc, layout, ResidualAxis()),
      data(surface, paint) {}

void GraphDrawer::Paint(const TwipRect *area) {
  // The font is set first because the layout pass measures text with it.
  surface.SetFont(GraphFont::Of(doc));
  if (area) ComputeLayout(*area);
  DrawAxes();
  DrawResidualPanel();
  DrawFits();
  DrawLegend();
}

const PanelResiduals &GraphDrawer::Residuals() {
  if (!residuals) {
    residuals = PanelResiduals::Take(doc, parms);
    UpdatePaintLayout();
  }
  return *residuals;
}

void GraphDrawer::UpdatePaintLayout() {
  paint = PaintLayout(doc, layout, residuals ? residuals->axis : ResidualAxis());
}

void GraphDrawer::ComputeLayout(const TwipRect &area) {
  // Residuals() may rebuild paint before the layout changes, so paint is rebuilt again afterwards.
  layout.Compute(doc, surface, area, doc.showResiduals ? &Residuals().axis : nullptr);
  UpdatePaintLayout();
}

void GraphDrawer::DrawAxes() { AxesPainter(doc, surface, paint).DrawPlotAxes(); }

void GraphDrawer::DrawResidualPanel() {
  // A layout computed without the panel skips it, even when the document now shows residuals.
  if (!doc.showResiduals || !layout.HasResidualPanel()) return;
  const PanelResiduals &shown = Residuals();
  AxesPainter(doc, surface, paint).DrawResidualAxes(shown.Title());
  ResidualsPainter(doc, surface, paint, data).Draw(shown);
}

void GraphDrawer::DrawFits() {
  surface.SetClip(layout.plotRect);
  surface.SetSmooth(true);
  Cpelkolib &lib = *doc.fitlib;
  parms.KeepOnly(lib);
  // Styles are indexed by fit, so fits beyond maxStyles are not drawn.
  const int nFit = std::min(lib.GetnFit(), CpelkoDoc::maxStyles);
  const CurveSamples samples(doc, paint.plot.X());
  BandPainter band(doc.yLog != 0, surface, paint, parms, samples);
  CurvesPainter curves(surface, paint, parms, samples);
  for (int i = 0; i < nFit; ++i) {
    const PlotStyle &s = doc.plotStyle[i];
    Cfit &fit = *lib.GetFit(i);
    // Points come first, then the band, then the curves, so each fit's curves lie over its band.
    data.Draw(s, fit);
    if (doc.showBand) band.Draw(s, fit);
    curves.Draw(s, fit);
  }
  surface.SetSmooth(false);
  surface.ClearClip();
}

void GraphDrawer::DrawLegend() { LegendPainter(doc, surface, paint).Draw(); }
