/*
 * Draws the axes in twips through a DrawSurface, taking the rectangles, character height and label
 * widths from a PaintLayout worked out beforehand. Each public method draws a frame, then X ticks,
 * then Y ticks, and ends by selecting a default SurfacePen again. DrawFrame selects the axes' pen,
 * which the tick lines then use. The y coordinate grows upward, so top is above bottom and inside
 * means B < y < T.
 */
#include "plot/axespainter.h"

#include <algorithm>

#include "document/pelkodoc.h"
#include "plot/drawabletext.h"
#include "plot/drawlimits.h"
#include "plot/paintlayout.h"
#include "plot/tickformat.h"
#include "plot/tickseries.h"

namespace {

// Negative counts give no minor ticks; large ones are capped at kMaxMinorTicks.
int MinorCount(int32_t m) { return std::clamp<int32_t>(m, 0, drawlimits::kMaxMinorTicks); }

}  // namespace

AxesPainter::AxesPainter(const CpelkoDoc &doc, DrawSurface &surface, const PaintLayout &layout)
    : doc(doc), surface(surface), layout(layout) {}

void AxesPainter::DrawPlotAxes() {
  const GraphLayout &g = layout.graph;
  const TwipRect &r = g.plotRect;
  // h, half a character height, is the gap between text and axis.
  const int64_t H = g.charHeight;
  const int64_t h = H / 2;
  const int64_t L = r.left, T = r.top, R = r.right, B = r.bottom;

  // Centred on the plot's width by the title's measured width, two character heights (H + 2h)
  // below the lowest frame's bottom.
  surface.Text({SaturateInt(L + (R - L - g.xTitleWidth) / 2),
                SaturateInt(g.LowestFrame().bottom - H - 2 * h)},
               DrawableText(doc.xTitle));
  // Runs upward, two character heights left of the widest label. It starts half its width below
  // the plot's middle so that it ends up centred.
  surface.TextUpward(
      {SaturateInt(L - H - g.maxYLabelWidth - 2 * h), SaturateInt(T + (B - T - g.yTitleWidth) / 2)},
      DrawableText(doc.yTitle));

  DrawFrame(r);
  // The plot's X labels are left off when the residual panel below takes them.
  DrawXTicks(r, !g.HasResidualPanel());
  DrawYTicks(r, layout.plot.Y(), TickSeries(doc.yMin, doc.yMax, doc.yInc), TickFormat(doc.yFormat),
             MinorCount(doc.yMinorTicks), true);
  // Replaces the frame's pen, which DrawFrame left selected.
  surface.SetPen(SurfacePen());
}

void AxesPainter::DrawResidualAxes(std::string_view title) {
  const GraphLayout &g = layout.graph;
  const TwipRect &r = g.residualRect;
  const ResidualAxis &axis = layout.residualAxis;
  DrawFrame(r);
  DrawXTicks(r, true);
  // A panel too low for five labels gets three.
  const int64_t H = g.charHeight, h = H / 2;
  // Five labels mean four gaps, each at least 1.2 character heights. Example: with H = 240 twips
  // each gap needs 288, so a panel at least 1152 twips high is roomy.
  const bool roomy = (int64_t(r.top) - r.bottom) / 4 >= H * 6 / 5;
  // With inc equal to limit, the ticks are -limit, 0 and limit.
  const double inc = roomy ? axis.inc : axis.limit;
  // Residual labels use %g, have no minor ticks and are measured on the surface as they are drawn.
  DrawYTicks(r, layout.residualY, TickSeries(-axis.limit, axis.limit, inc), TickFormat("%g"), 0,
             false);
  surface.SetPen(SurfacePen());
  // Measured on the surface and centred on the panel's height, left of the widest plot label.
  surface.TextUpward(
      {SaturateInt(r.left - H - g.maxYLabelWidth - 2 * h),
       SaturateInt(r.top + (int64_t(r.bottom) - r.top - TextWidth(surface, title)) / 2)},
      title);
}

void AxesPainter::DrawFrame(const TwipRect &r) {
  // The pen is black, its width the document's line width in points converted to twips, with 0 and
  // kMaxPenWidth as bounds.
  surface.SetPen(
      SurfacePen::Simple(PointsToTwips(doc.lineWidth, 0, drawlimits::kMaxPenWidth), 0x000000));
  // Five points, the last repeating the first, close the rectangle in one polyline.
  const TwipPoint frame[] = {
      {r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}};
  surface.Polyline(frame, 5);
}

void AxesPainter::DrawXTicks(const TwipRect &r, bool labels) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  const int h = layout.graph.charHeight / 2;
  // Tick lengths follow the frame's width: a 10000-twip wide frame gets major ticks of 200 twips
  // and minor ones of 100. DrawYTicks uses the same lengths.
  const int major = (R - L) / 50;
  const int minor = (R - L) / 100;
  const AxisMap &xMap = layout.plot.X();
  const TickSeries ticks(doc.xMin, doc.xMax, doc.xInc);
  const TickFormat format(doc.xFormat);
  const int m = MinorCount(doc.xMinorTicks);
  for (int i = 0; i < ticks.Count(); ++i) {
    const int px = xMap.Map(ticks.Value(i));
    // Tick lines are drawn only strictly inside the frame, so none lie on its sides. Labels also
    // allow the ends.
    if (L < px && px < R) {
      surface.Line({px, T}, {px, T - major});
      surface.Line({px, B}, {px, B + major});
    }
    if (labels && L <= px && px <= R) {
      // Labels are centred on their tick for the first kLabelSlots ticks, whose widths the layout
      // measured. A later label starts at its tick.
      const int x = i < GraphLayout::kLabelSlots ? px - layout.graph.xLabelWidth[i] / 2 : px;
      surface.Text({x, B - h}, DrawableText(format.Label(ticks.Value(i))));
    }
    for (int j = 1; j <= m; ++j) {
      const int mx = xMap.Map(ticks.MinorValue(i, j, m));
      if (L < mx && mx < R) {
        surface.Line({mx, T}, {mx, T - minor});
        surface.Line({mx, B}, {mx, B + minor});
      }
    }
  }
}

void AxesPainter::DrawYTicks(const TwipRect &r, const AxisMap &yMap, const TickSeries &ticks,
                             const TickFormat &format, int m, bool measured) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  const int h = layout.graph.charHeight / 2;
  const int major = (R - L) / 50;
  const int minor = (R - L) / 100;
  for (int i = 0; i < ticks.Count(); ++i) {
    const int py = yMap.Map(ticks.Value(i));
    // Tick lines point inward from both the left and right sides.
    if (B < py && py < T) {
      surface.Line({L, py}, {L + major, py});
      surface.Line({R, py}, {R - major, py});
    }
    if (B <= py && py <= T) {
      const std::string label = format.Label(ticks.Value(i));
      // The plot's labels were measured by the layout pass.
      const int w = !measured                      ? TextWidth(surface, label)
                    : i < GraphLayout::kLabelSlots ? layout.graph.yLabelWidth[i]
                                                   : layout.graph.maxYLabelWidth;
      // Without measurements the width comes from the surface, and past kLabelSlots the widest
      // plot label stands in. Subtracting w and h right-aligns the label h left of the frame.
      surface.Text({L - w - h, py + h}, DrawableText(label));
    }
    for (int j = 1; j <= m; ++j) {
      const int my = yMap.Map(ticks.MinorValue(i, j, m));
      if (B < my && my < T) {
        surface.Line({L, my}, {L + minor, my});
        surface.Line({R, my}, {R - minor, my});
      }
    }
  }
}
