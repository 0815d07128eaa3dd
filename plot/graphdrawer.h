// Draws the document's graph on a drawing surface: the layout pass, the
// axes with ticks, labels and titles, the residual panel, every fit's data,
// confidence band and curves, and the legend, in twips.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "plot/drawsurface.h"
#include "plot/graphlayout.h"
#include "plot/plotmapping.h"
#include "plot/pointsieve.h"
#include "plot/residualaxis.h"

class Cfit;
class CurveParmCache;
class TickFormat;
class TickSeries;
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
  // Each fit's points, its confidence band when shown, and its curves.
  void DrawFits();
  void DrawLegend();
  // The residuals of each fit in its own style under the plot, when the
  // document shows them.
  void DrawResidualPanel();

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
  // Ticks along the bottom and top of frame, labelled under it when
  // labels is set.
  void DrawXTicks(const TwipRect &frame, bool labels);
  // Ticks along the left and right of frame placed by yMap, with m minor
  // ticks between major ones, labelled left of it; measured: the widths of
  // the labels are the layout's.
  void DrawYTicks(const TwipRect &frame, const AxisMap &yMap, const TickSeries &ticks,
                  const TickFormat &format, int m, bool measured);
  // The frame with the axes' pen, which stays selected.
  void DrawFrame(const TwipRect &frame);
  // The curves' abscissas and their X positions.
  void PlaceSamples();
  // Takes guard's fit lock: output waits for it, a view only tries it so
  // that the window never waits for a run; false when not taken.
  bool LockFit(std::unique_lock<std::recursive_mutex> &guard) const;
  // The parameters to evaluate fit's terms with; false when there are none
  // to draw with now. guard holds the fit's lock on return when the terms
  // may not be evaluated beside a run.
  bool TermParms(Cfit &fit, std::vector<double> &parms,
                 std::unique_lock<std::recursive_mutex> &guard);
  // The error bar of point k of fit, placed at p when drawn.
  void PlaceBar(const PlotStyle &s, Cfit &fit, int k, PlacedPoint &p) const;
  // A fit's residuals on the panel mapped by rMap; NaN leaves a point out.
  void DrawResidualPoints(const PlotStyle &s, Cfit &fit, const std::vector<double> &values,
                          const AxisMap &rMap, const TwipRect &clip);
  // A fit's data line and markers, those outside the fit's range dimmed and
  // under the others. place(begin, end, bars, out) writes the points of
  // [begin, end) that are shown to out in order and returns how many; it is
  // given at most kPlaceBlock at a time, so that the placing runs in tight
  // loops.
  static constexpr int kPlaceBlock = 512;
  template <class PlaceAt>
  void DrawPoints(const PlotStyle &s, Cfit &fit, const TwipRect &clip, PlaceAt place);
  template <class PlaceAt>
  void DrawDataLine(const PlotStyle &s, int n, PlaceAt place);
  template <class PlaceAt>
  void DrawMarkerSet(const PlotStyle &s, int n, const TwipRect &clip, PlaceAt place);
  // Passes the n points through sieve from the last back and calls
  // keep(point, pieces) for each with pieces to draw.
  template <class PlaceAt, class Keep>
  static void SievePoints(PlaceAt &place, int n, PointSieve &sieve, Keep keep);
  // From this many points on, markers without bars are sieved on a thread
  // of their own while this one draws them.
  static constexpr int kFeedFrom = 200000;
  // The markers of n points so drawn; false when no thread could be had
  // and nothing was drawn.
  template <class PlaceAt>
  bool FeedMarkers(PlaceAt &place, int n, PointSieve &sieve, int kind, int size);
  void DrawPieces(const PlotStyle &s, const PlacedPoint &p, uint8_t drawn, int64_t cap);
  void DrawFitData(const PlotStyle &s, Cfit &fit);
  void DrawFitCurves(const PlotStyle &s, Cfit &fit);
  void DrawCurve(Cfit &fit, double *parms, int nExp, int term);
  // The 95% band of the fit's sum curve, translucent over its points.
  void DrawBand(const PlotStyle &s, Cfit &fit);
  // The residuals of every fit and the panel's axis, once per drawer.
  void TakeResiduals();
  void DrawResidualAxes(const AxisMap &residualMap);
  std::string_view ResidualTitle() const;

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
  std::vector<TwipPoint> bandOutline;
  // Per fit, its residuals (empty for a fit that shows none), and the
  // panel's axis; taken once.
  bool residualsTaken = false;
  std::vector<std::vector<double>> residuals;
  int weightedFits = 0, plainFits = 0;
  ResidualAxis residualAxis;
};
