/*
 * Draws the legend in a corner of the plot, optionally boxed. Each entry gets a short line sample
 * in its style slot's pen, a marker for data entries, and its title. Margins and sample length are
 * document points turned into twips within drawlimits' bounds. The layout gives the character
 * height and the widest title.
 */
#include "plot/legendpainter.h"

#include <algorithm>

#include "document/pelkodoc.h"
#include "plot/drawabletext.h"
#include "plot/drawlimits.h"
#include "plot/paintlayout.h"
#include "plot/stylepens.h"

namespace {

// Points to twips, clamped to ± kMaxLegendLength.
int LegendLength(int32_t points) {
  return PointsToTwips(points, -drawlimits::kMaxLegendLength, drawlimits::kMaxLegendLength);
}

}  // namespace

LegendPainter::LegendPainter(const CpelkoDoc &doc, DrawSurface &surface, const PaintLayout &layout)
    : doc(doc), surface(surface), layout(layout) {}

int LegendPainter::Count(const CpelkoDoc &doc) {
  // A negative count shows nothing; a larger one is held to the slots there are.
  return std::clamp<int32_t>(doc.nLegendItem, 0, CpelkoDoc::maxLegendItems);
}

void LegendPainter::Draw() {
  const int n = Count(doc);
  if (n == 0) return;
  const TwipRect &r = layout.graph.plotRect;
  const int H = layout.graph.charHeight;
  const int h = H / 2;
  const int mw = LegendLength(doc.legendMarkerWidth);
  const int hm = LegendLength(doc.legendHMargin);
  const int vm = LegendLength(doc.legendVMargin);
  // The width is the sample, three half characters of spacing and the widest title. The height is
  // one character per entry plus half a character above and below. Three entries with H 240 give
  // 960 twips.
  const int width = mw + 3 * h + layout.graph.maxLegendTitleWidth;
  const int height = n * H + 2 * h;
  // Corners outside 0 .. 3 take the default, top right.
  const int pos = doc.legendPos >= 0 && doc.legendPos <= 3 ? doc.legendPos : 1;
  // Corners: 0 is top left, 1 top right, 2 bottom left and 3 bottom right. Y grows upward, so a
  // bottom box puts its top a margin plus its height above the plot's bottom.
  const bool atTop = pos <= 1;
  const bool atLeft = pos % 2 == 0;
  const int top = atTop ? r.top - vm : r.bottom + vm + height;
  const int bottom = top - height;
  const int left = atLeft ? r.left + hm : r.right - hm - width;
  const int right = left + width;

  const int half = mw / 2;
  const int cx = left + half + h;
  if (doc.legendFrame != 0) {
    surface.SetBrush(SurfaceBrush::Solid(0xFFFFFF));
    surface.SetPen(
        SurfacePen::Simple(PointsToTwips(doc.lineWidth, 0, drawlimits::kMaxPenWidth), 0x000000));
    // The frame reaches 20 twips past the box's right and bottom.
    surface.Rectangle({left, top, right + 20, bottom - 20});
    RestorePen(surface);
  }

  for (int k = 0; k < n; ++k) {
    const LegendItem &item = doc.legendItem[k];
    // An unknown kind skips the whole entry, title included, yet its row stays empty.
    if (item.kind < 0 || item.kind >= kLegendKinds) continue;
    // The first row's baseline is 2h below the box top, and each later row is one character lower.
    const int y = top - 2 * h - k * H;
    // An entry naming no style slot keeps its title but shows no sample.
    if (item.fitIndex >= 0 && item.fitIndex < CpelkoDoc::maxStyles) {
      const PlotStyle &s = doc.plotStyle[item.fitIndex];
      const bool data = item.kind == kLegendData, sum = item.kind == kLegendFunction;
      // Data entries use the data line, function entries the function line, and any other kind the
      // per-term line.
      const int style = data ? s.dataLine : sum ? s.funcLine : s.eachLine;
      const int lineWidth = data ? s.markerWidth : sum ? s.funcWidth : s.eachWidth;
      const int32_t color = data ? s.dataColor : sum ? s.funcColor : s.eachColor;
      surface.SetSmooth(true);
      if (style != 0) {
        // The sample is drawn even when no pen was made; only a made pen is restored.
        const bool made = SelectLinePen(surface, style, lineWidth, color);
        surface.Line({cx - half, y}, {cx + half, y});
        if (made) RestorePen(surface);
      }
      // The one marker drawn on its own: a sample, not a point.
      if (data && s.marker != 0) {
        SelectMarkerPen(surface, s);
        DrawMarker(surface, s.marker, s.markerSize, {cx, y});
        RestorePen(surface);
      }
      surface.SetSmooth(false);
    }
    // The title starts half a character past the sample's end, raised by half a character.
    surface.Text({cx + half + h, y + h}, DrawableText(item.title));
  }
}
