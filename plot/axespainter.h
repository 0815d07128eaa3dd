// The axes of the plot and of the residual panel: frames, major and minor
// ticks, tick labels and axis titles.
#pragma once

#include <string_view>

#include "plot/twips.h"

class AxisMap;
class CpelkoDoc;
class DrawSurface;
class TickFormat;
class TickSeries;
struct PaintLayout;

class AxesPainter {
 public:
  AxesPainter(const CpelkoDoc &doc, DrawSurface &surface, const PaintLayout &layout);

  // The plot's frame, ticks, labels and both titles; with the residual
  // panel the X labels and title go under the panel.
  void DrawPlotAxes();
  // The residual panel's frame, ticks and labels, and title to its left.
  void DrawResidualAxes(std::string_view title);

 private:
  // The frame with the axes' pen, which stays selected.
  void DrawFrame(const TwipRect &frame);
  // Ticks along the bottom and top of frame, labelled under it when
  // labels is set.
  void DrawXTicks(const TwipRect &frame, bool labels);
  // Ticks along the left and right of frame placed by yMap, with m minor
  // ticks between major ones, labelled left of it; measured: the widths of
  // the labels are the layout's.
  void DrawYTicks(const TwipRect &frame, const AxisMap &yMap, const TickSeries &ticks,
                  const TickFormat &format, int m, bool measured);

  const CpelkoDoc &doc;
  DrawSurface &surface;
  const PaintLayout &layout;
};
