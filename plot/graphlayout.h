// The result of a layout pass, kept between paints: Copy Graph draws with
// the layout of the last screen paint.
#pragma once

#include "plot/twips.h"

class CpelkoDoc;
class DrawSurface;
struct ResidualAxis;

struct GraphLayout {
  static constexpr int kLabelSlots = 100;  // tick labels measured per axis

  TwipRect plotRect;
  // The residual panel under the plot, on its X axis; all zero without one.
  TwipRect residualRect;
  int charHeight = 0;
  int xTitleWidth = 0;
  int yTitleWidth = 0;
  int xLabelWidth[kLabelSlots] = {};
  int yLabelWidth[kLabelSlots] = {};
  int maxYLabelWidth = 0;
  int maxLegendTitleWidth = 0;

  // The layout pass: measures the texts with the surface's font and
  // places the plot in area, with the residual panel under it when
  // residualAxis is given. Label slots beyond the ticks keep their widths.
  void Compute(const CpelkoDoc &doc, DrawSurface &surface, const TwipRect &area,
               const ResidualAxis *residualAxis);

  bool HasResidualPanel() const { return residualRect != TwipRect{}; }
  // The frame whose bottom carries the X labels and title: the residual
  // panel's when there is one.
  const TwipRect &LowestFrame() const { return HasResidualPanel() ? residualRect : plotRect; }

  // Width and height of the picture: the plot and the residual panel with
  // their labels, titles and margins.
  TwipSize Extent() const;
};
