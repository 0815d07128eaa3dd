// Draws the document's graph on a drawing surface, in twips: the layout
// pass, then the painters in order: axes, residual panel, every fit's data,
// confidence band and curves, and the legend.
#pragma once

#include <optional>

#include "plot/datapainter.h"
#include "plot/fitparmsource.h"
#include "plot/graphlayout.h"
#include "plot/paintlayout.h"
#include "plot/panelresiduals.h"

class CpelkoDoc;
class CurveParmCache;
class DrawSurface;

class GraphDrawer {
 public:
  // Draws with layout as it stands until ComputeLayout rewrites it. The
  // curves are drawn from copies of the parameters: those curves keeps
  // when given (a view's repaint during a run), else copies taken under
  // each fit's lock.
  GraphDrawer(CpelkoDoc &doc, DrawSurface &surface, GraphLayout &layout,
              CurveParmCache *curves = nullptr);

  // The paint sequence; without an area the layout of the previous pass
  // is kept.
  void Paint(const TwipRect *area);

  // Paint's steps, in its order.
  void ComputeLayout(const TwipRect &area);
  void DrawAxes();
  // The residuals of each fit in its own style under the plot, when the
  // document shows them.
  void DrawResidualPanel();
  // Each fit's points, its confidence band when shown, and its curves.
  void DrawFits();
  void DrawLegend();

 private:
  // Taken once per drawer, by the layout pass or the panel.
  const PanelResiduals &Residuals();
  void UpdatePaintLayout();

  CpelkoDoc &doc;
  DrawSurface &surface;
  GraphLayout &layout;
  FitParmSource parms;
  std::optional<PanelResiduals> residuals;
  PaintLayout paint;
  DataPainter data;
};
