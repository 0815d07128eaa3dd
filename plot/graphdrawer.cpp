#include "plot/graphdrawer.h"

#include <algorithm>
#include <cmath>

#include "document/pelkodoc.h"
#include "document/textcut.h"
#include "plot/drawlimits.h"
#include "plot/markerfigure.h"
#include "plot/tickformat.h"
#include "plot/tickseries.h"

namespace {

// Measures the height of the text font and nothing else.
constexpr std::string_view kMeasuringString =
    "0123456789ABCDEFGHIJKLMNOPQRSTUabcdefghijklmnopqrstuvwxyz";

int64_t TruncToInt64(double v) {
  if (std::isnan(v)) return 0;
  // Far beyond any page, yet far from overflowing the sums that follow.
  constexpr double kLimit = 1e12;
  return static_cast<int64_t>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

// The residual panel is this many times lower than the plot.
constexpr int64_t kResidualShare = 3;

double HwRatio(double ratio) {
  return std::isfinite(ratio) && ratio > 0.0 ? ratio : drawlimits::kDefaultHwRatio;
}

}  // namespace

GraphDrawer::GraphDrawer(CpelkoDoc &doc, DrawSurface &surface, GraphLayout &layout,
                         CurveParmCache *curves)
    : doc(doc), surface(surface), layout(layout), curves(curves) {
  UpdateMaps();
}

void GraphDrawer::Paint(const TwipRect *area) {
  surface.SetFont(GraphFont::Of(doc));
  if (area) ComputeLayout(*area);
  DrawAxes();
  DrawResidualPanel();
  DrawFits();
  DrawLegend();
}

void GraphDrawer::UpdateMaps() { map = PlotMapping(doc, layout.plotRect); }

int GraphDrawer::LegendCount() const {
  return std::clamp<int32_t>(doc.nLegendItem, 0, CpelkoDoc::maxLegendItems);
}

int GraphDrawer::TextWidth(std::string_view text) {
  return surface.TextExtent(CutUtf8(text, drawlimits::kMaxTextBytes)).width;
}

void GraphDrawer::ComputeLayout(const TwipRect &area) {
  GraphLayout &g = layout;
  g.charHeight = surface.TextExtent(kMeasuringString).height;
  g.xTitleWidth = TextWidth(doc.xTitle);

  const TickSeries xTicks(doc.xMin, doc.xMax, doc.xInc);
  const TickFormat xFormat(doc.xFormat);
  for (int i = 0; i < std::min(xTicks.Count(), GraphLayout::kLabelSlots); ++i)
    g.xLabelWidth[i] = TextWidth(xFormat.Label(xTicks.Value(i)));

  const TickSeries yTicks(doc.yMin, doc.yMax, doc.yInc);
  const TickFormat yFormat(doc.yFormat);
  g.maxYLabelWidth = 0;
  for (int i = 0; i < std::min(yTicks.Count(), GraphLayout::kLabelSlots); ++i) {
    g.yLabelWidth[i] = TextWidth(yFormat.Label(yTicks.Value(i)));
    g.maxYLabelWidth = std::max(g.maxYLabelWidth, g.yLabelWidth[i]);
  }
  const bool panel = doc.showResiduals != 0;
  if (panel) {
    TakeResiduals();
    const TickSeries rTicks(-residualAxis.limit, residualAxis.limit, residualAxis.inc);
    const TickFormat rFormat("%g");
    for (int i = 0; i < rTicks.Count(); ++i)
      g.maxYLabelWidth = std::max(g.maxYLabelWidth, TextWidth(rFormat.Label(rTicks.Value(i))));
  }

  g.maxLegendTitleWidth = 0;
  for (int k = 0; k < LegendCount(); ++k)
    g.maxLegendTitleWidth = std::max(g.maxLegendTitleWidth, TextWidth(doc.legendItem[k].title));

  g.yTitleWidth = TextWidth(doc.yTitle);

  const int64_t H = g.charHeight;
  const int64_t h = H / 2;
  const int64_t topMargin = h + 400;
  const int64_t leftMargin = H + 2 * h + 400 + g.maxYLabelWidth;
  // Room between the plot and the panel for the Y labels at their edges.
  const int64_t gap = panel ? H : 0;
  const double ratio = HwRatio(doc.hwRatio);
  int64_t pw;
  if (doc.autoSize) {
    const int64_t aw = int64_t(area.right) - area.left - leftMargin - 400;
    int64_t ah = int64_t(area.top) - area.bottom - 2 * H - 3 * h - 800;
    if (panel) ah = (ah - gap) * kResidualShare / (kResidualShare + 1);
    const int64_t w1 = TruncToInt64(double(ah) * ratio);
    pw = aw < w1 ? aw : w1;
  } else {
    pw = PointsToTwips(doc.fixedWidth, 0, drawlimits::kMaxFixedWidth);
  }
  // A window too small for the margins gets an empty plot, not an inverted one.
  pw = std::clamp<int64_t>(pw, 0, drawlimits::kMaxPlotLength);
  const int64_t ph =
      std::min<int64_t>(TruncToInt64(double(pw) / ratio), drawlimits::kMaxPlotLength);
  g.plotRect = {SaturateInt(leftMargin), SaturateInt(-topMargin), SaturateInt(leftMargin + pw),
                SaturateInt(-topMargin - ph)};
  g.residualRect = {};
  if (panel) {
    const int64_t top = -topMargin - ph - gap;
    g.residualRect = {g.plotRect.left, SaturateInt(top), g.plotRect.right,
                      SaturateInt(top - ph / kResidualShare)};
  }
  UpdateMaps();
}

bool GraphDrawer::CreateLinePen(int style, int width, int32_t color) {
  if (style < 1 || style > 5) return false;
  surface.SetPen(
      SurfacePen::Geometric(style, PointsToTwips(width, 0, drawlimits::kMaxPenWidth), color));
  return true;
}

void GraphDrawer::SelectMarkerPen(const PlotStyle &s) {
  surface.SetBrush(SurfaceBrush::Null());
  surface.SetPen(
      SurfacePen::Simple(PointsToTwips(s.markerWidth, 0, drawlimits::kMaxPenWidth), s.dataColor));
  surface.SetBrush(SurfaceBrush::Solid(MarkerFigure::IsFilled(s.marker) ? s.dataColor : 0xFFFFFF));
}

void GraphDrawer::RestorePen() {
  surface.SetPen(SurfacePen());
  surface.SetBrush(SurfaceBrush::Null());
}

void GraphDrawer::DrawMarker(int kind, int size, int px, int py) {
  surface.Marker(kind, std::clamp(size, 0, drawlimits::kMaxMarkerSize), {px, py});
}
