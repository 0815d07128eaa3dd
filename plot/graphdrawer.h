// Draws the document's graph on a drawing surface: the layout pass, the
// axes with ticks, labels and titles, every fit's data and curves, and the
// legend, in twips.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "plot/drawsurface.h"
#include "plot/graphlayout.h"
#include "plot/plotmapping.h"
#include "plot/pointsieve.h"

class Cfit;
class CurveParmCache;
class CpelkoDoc;
struct PlotStyle;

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

  void ComputeLayout(const TwipRect &area);
  int MapX(double v) const { return map.X().Map(v); }
  int MapY(double v) const { return map.Y().Map(v); }
  void DrawAxes();
  void DrawData();
  void DrawLegend();

  // Selects a geometric pen of line style 1 .. 5; any other style makes no
  // pen and returns false.
  bool CreateLinePen(int style, int width, int32_t color);
  void DrawMarker(int kind, int size, int px, int py);

 private:
  void UpdateMaps();
  int LegendCount() const;
  void SelectMarkerPen(const PlotStyle &s);
  void RestorePen();
  int TextWidth(std::string_view text);
  void DrawXTicks();
  void DrawYTicks();
  PlacedPoint Place(const PlotStyle &s, Cfit &fit, int k) const;
  void DrawDataLine(const PlotStyle &s, Cfit &fit);
  void DrawPieces(const PlotStyle &s, const PlacedPoint &p, uint8_t drawn, int64_t cap);
  void DrawMarkers(const PlotStyle &s, Cfit &fit);
  void DrawFitData(const PlotStyle &s, Cfit &fit);
  void DrawFitCurves(const PlotStyle &s, Cfit &fit);
  void DrawCurve(Cfit &fit, double *parms, int nExp, int term);

  CpelkoDoc &doc;
  DrawSurface &surface;
  GraphLayout &layout;
  CurveParmCache *curves;
  PlotMapping map;
  // The paint's point buffer and the curve abscissas with their positions.
  std::vector<TwipPoint> buffer;
  std::vector<double> sampleX;
  std::vector<int> samplePx;
  // The points of a fit with pieces to draw, last first.
  struct Shown {
    PlacedPoint point;
    uint8_t pieces;
  };
  std::vector<Shown> shown;
};
