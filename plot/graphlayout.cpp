/*
 * Performs the layout pass. It measures the character height, titles, tick labels and legend
 * titles with the surface's font, then sizes and places the plot, and a panel under it when a
 * residual axis is given. All positions are in twips, with Y going negative downward from the top.
 * Both frames share the left margin, so residual labels widen maxYLabelWidth as well. The results
 * stay in the struct for paints that skip the pass, and Extent derives the picture's size from
 * them.
 */
#include "plot/graphlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/pelkodoc.h"
#include "plot/drawabletext.h"
#include "plot/drawlimits.h"
#include "plot/legendpainter.h"
#include "plot/residualaxis.h"
#include "plot/tickformat.h"
#include "plot/tickseries.h"

namespace {

// Measures the height of the text font and nothing else.
constexpr std::string_view kMeasuringString =
    "0123456789ABCDEFGHIJKLMNOPQRSTUabcdefghijklmnopqrstuvwxyz";

int64_t TruncToInt64(double v) {
  // NaN gives 0; other values are clamped to plus or minus 1e12 before truncating, so the cast
  // stays defined.
  if (std::isnan(v)) return 0;
  // Far beyond any page, yet far from overflowing the sums that follow.
  constexpr double kLimit = 1e12;
  return static_cast<int64_t>(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

// The residual panel is this many times lower than the plot.
constexpr int64_t kResidualShare = 3;

double HwRatio(double ratio) {
  // Ratios that are not finite, are zero or are negative fall back to the default.
  return std::isfinite(ratio) && ratio > 0.0 ? ratio : drawlimits::kDefaultHwRatio;
}

}  // namespace

void GraphLayout::Compute(const CpelkoDoc &doc, DrawSurface &surface, const TwipRect &area,
                          const ResidualAxis *residualAxis) {
  charHeight = surface.TextExtent(kMeasuringString).height;
  xTitleWidth = TextWidth(surface, doc.xTitle);

  const TickSeries xTicks(doc.xMin, doc.xMax, doc.xInc);
  const TickFormat xFormat(doc.xFormat);
  for (int i = 0; i < std::min(xTicks.Count(), kLabelSlots); ++i)
    xLabelWidth[i] = TextWidth(surface, xFormat.Label(xTicks.Value(i)));

  const TickSeries yTicks(doc.yMin, doc.yMax, doc.yInc);
  const TickFormat yFormat(doc.yFormat);
  maxYLabelWidth = 0;
  for (int i = 0; i < std::min(yTicks.Count(), kLabelSlots); ++i) {
    yLabelWidth[i] = TextWidth(surface, yFormat.Label(yTicks.Value(i)));
    maxYLabelWidth = std::max(maxYLabelWidth, yLabelWidth[i]);
  }
  const bool panel = residualAxis != nullptr;
  if (panel) {
    // The residual labels share the plot's left margin, so the widest of them, formatted with %g,
    // can widen it.
    const TickSeries rTicks(-residualAxis->limit, residualAxis->limit, residualAxis->inc);
    const TickFormat rFormat("%g");
    for (int i = 0; i < rTicks.Count(); ++i)
      maxYLabelWidth = std::max(maxYLabelWidth, TextWidth(surface, rFormat.Label(rTicks.Value(i))));
  }

  maxLegendTitleWidth = 0;
  for (int k = 0; k < LegendPainter::Count(doc); ++k)
    maxLegendTitleWidth =
        std::max(maxLegendTitleWidth, TextWidth(surface, doc.legendItem[k].title));

  yTitleWidth = TextWidth(surface, doc.yTitle);

  const int64_t H = charHeight;
  const int64_t h = H / 2;
  const int64_t topMargin = h + 400;
  // The left margin holds the upward Y title (H), two half gaps and the widest label, plus 400
  // twips of border.
  const int64_t leftMargin = H + 2 * h + 400 + maxYLabelWidth;
  // Room between the plot and the panel for the Y labels at their edges.
  const int64_t gap = panel ? H : 0;
  const double ratio = HwRatio(doc.hwRatio);
  int64_t pw;
  if (doc.autoSize) {
    const int64_t aw = int64_t(area.right) - area.left - leftMargin - 400;
    // The area's top lies above its bottom, so this is the height left after the title, the labels
    // and 800 twips of margin.
    int64_t ah = int64_t(area.top) - area.bottom - 2 * H - 3 * h - 800;
    // With the panel, the height left after the gap splits 3:1: H=200 and 10200 available give a
    // 7500-twip plot and a 2500-twip panel.
    if (panel) ah = (ah - gap) * kResidualShare / (kResidualShare + 1);
    const int64_t w1 = TruncToInt64(double(ah) * ratio);
    // The width is the lesser of what fits across and what the height allows by the ratio: aw 9000
    // against 7500 times 1 gives 7500.
    pw = aw < w1 ? aw : w1;
  } else {
    pw = PointsToTwips(doc.fixedWidth, 0, drawlimits::kMaxFixedWidth);
  }
  // A window too small for the margins gets an empty plot, not an inverted one.
  pw = std::clamp<int64_t>(pw, 0, drawlimits::kMaxPlotLength);
  // The height comes from the width by the ratio and is capped like the width.
  const int64_t ph =
      std::min<int64_t>(TruncToInt64(double(pw) / ratio), drawlimits::kMaxPlotLength);
  // The top edge sits topMargin below zero, and the plot runs downward to -topMargin - ph.
  plotRect = {SaturateInt(leftMargin), SaturateInt(-topMargin), SaturateInt(leftMargin + pw),
              SaturateInt(-topMargin - ph)};
  residualRect = {};
  if (panel) {
    // The panel starts gap below the plot, with the same left and right edges and a third of the
    // plot's height.
    const int64_t top = -topMargin - ph - gap;
    residualRect = {plotRect.left, SaturateInt(top), plotRect.right,
                    SaturateInt(top - ph / kResidualShare)};
  }
}

TwipSize GraphLayout::Extent() const {
  const int64_t h = charHeight / 2;
  // The right margin of 400 matches the 400 kept free in the auto-size width.
  const int64_t width = int64_t(plotRect.right) + 400;
  // Below the lowest frame there is room for its X labels and title plus 400 twips; negative sizes
  // clamp to zero.
  const int64_t height = -int64_t(LowestFrame().bottom) + 2 * int64_t(charHeight) + 2 * h + 400;
  return {SaturateInt(std::max<int64_t>(width, 0)), SaturateInt(std::max<int64_t>(height, 0))};
}
