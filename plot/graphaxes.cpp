/*
 * Draws the graph's axes in twips, with Y growing upward so a frame's top lies above its bottom:
 * the two titles, the plot's frame, and tick marks and labels on both axes. DrawAxes runs these
 * steps in order and leaves the surface with a default pen. The tick drawers take their label
 * widths from the layout pass, so GraphLayout::Compute must have run with the same document and
 * font. DrawYTicks takes its map, ticks and format as arguments, so with measured false it can
 * serve a frame other than the plot's.
 */
#include <algorithm>

#include "document/pelkodoc.h"
#include "document/textcut.h"
#include "plot/drawlimits.h"
#include "plot/graphdrawer.h"
#include "plot/tickformat.h"
#include "plot/tickseries.h"

namespace {

// Negative counts give no minor ticks, and large counts are held to the drawing limit.
int MinorCount(int32_t m) { return std::clamp<int32_t>(m, 0, drawlimits::kMaxMinorTicks); }

// Keeps at most kMaxTextBytes of the text, cut by CutUtf8; the view points into text, so text must
// outlive its use.
std::string_view Drawable(const std::string &text) {
  return CutUtf8(text, drawlimits::kMaxTextBytes);
}

}  // namespace

void GraphDrawer::DrawAxes() {
  const TwipRect &r = layout.plotRect;
  const int64_t H = layout.charHeight;
  const int64_t h = H / 2;
  const int64_t L = r.left, T = r.top, R = r.right, B = r.bottom;
  const bool panel = layout.HasResidualPanel();

  // The X title is centred under the lowest frame, below its labels: L=1000, R=11000 and a
  // 2000-twip title put its start at 5000.
  surface.Text({SaturateInt(L + (R - L - layout.xTitleWidth) / 2),
                SaturateInt(layout.LowestFrame().bottom - H - 2 * h)},
               Drawable(doc.xTitle));
  // The Y title runs upward, left of the widest Y label, and starts half its width below the
  // plot's middle: T=-500, B=-10500 and width 2000 start it at -6500, so it ends at -4500.
  surface.TextUpward({SaturateInt(L - H - layout.maxYLabelWidth - 2 * h),
                      SaturateInt(T + (B - T - layout.yTitleWidth) / 2)},
                     Drawable(doc.yTitle));

  DrawFrame(r);
  // With the residual panel the X labels go under it.
  DrawXTicks(r, !panel);
  DrawYTicks(r, map.Y(), TickSeries(doc.yMin, doc.yMax, doc.yInc), TickFormat(doc.yFormat),
             MinorCount(doc.yMinorTicks), true);
  // DrawFrame left its own pen selected, so later drawing starts again from the default pen.
  surface.SetPen(SurfacePen());
}

void GraphDrawer::DrawFrame(const TwipRect &r) {
  // The outline is closed by repeating the first corner, drawn black in the document's line width.
  surface.SetPen(
      SurfacePen::Simple(PointsToTwips(doc.lineWidth, 0, drawlimits::kMaxPenWidth), 0x000000));
  const TwipPoint frame[] = {
      {r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}};
  surface.Polyline(frame, 5);
}

void GraphDrawer::DrawXTicks(const TwipRect &r, bool labels) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  const int h = layout.charHeight / 2;
  // Tick lengths scale with the plot's width: a 10000-twip plot gets 200-twip major marks and
  // 100-twip minor marks.
  const int major = (R - L) / 50;
  const int minor = (R - L) / 100;
  const TickSeries ticks(doc.xMin, doc.xMax, doc.xInc);
  const TickFormat format(doc.xFormat);
  const int m = MinorCount(doc.xMinorTicks);
  for (int i = 0; i < ticks.Count(); ++i) {
    const int px = MapX(ticks.Value(i));
    // Marks on the frame's edges are skipped because the frame line is already there, while the
    // inclusive test below still labels those ticks.
    if (L < px && px < R) {
      // The marks point inward from the top and bottom edges.
      surface.Line({px, T}, {px, T - major});
      surface.Line({px, B}, {px, B + major});
    }
    if (labels && L <= px && px <= R) {
      // Ticks that have a measured width are centred on px; beyond kLabelSlots a label starts at
      // the tick.
      const int x = i < GraphLayout::kLabelSlots ? px - layout.xLabelWidth[i] / 2 : px;
      surface.Text({x, B - h}, Drawable(format.Label(ticks.Value(i))));
    }
    // m minor ticks follow each major tick, placed by MinorValue, and each is drawn only strictly
    // inside the frame.
    for (int j = 1; j <= m; ++j) {
      const int mx = MapX(ticks.MinorValue(i, j, m));
      if (L < mx && mx < R) {
        surface.Line({mx, T}, {mx, T - minor});
        surface.Line({mx, B}, {mx, B + minor});
      }
    }
  }
}

// Follows the DrawXTicks scheme along the left and right edges; the mark lengths still come from
// the frame's width.
void GraphDrawer::DrawYTicks(const TwipRect &r, const AxisMap &yMap, const TickSeries &ticks,
                             const TickFormat &format, int m, bool measured) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  const int h = layout.charHeight / 2;
  const int major = (R - L) / 50;
  const int minor = (R - L) / 100;
  for (int i = 0; i < ticks.Count(); ++i) {
    const int py = yMap.Map(ticks.Value(i));
    if (B < py && py < T) {
      surface.Line({L, py}, {L + major, py});
      surface.Line({R, py}, {R - major, py});
    }
    if (B <= py && py <= T) {
      const std::string label = format.Label(ticks.Value(i));
      // The plot's labels were measured by the layout pass.
      const int w = !measured                      ? TextWidth(label)
                    : i < GraphLayout::kLabelSlots ? layout.yLabelWidth[i]
                                                   : layout.maxYLabelWidth;
      // Each label is right-aligned half a character height left of the frame and raised by h.
      surface.Text({L - w - h, py + h}, Drawable(label));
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
