// The result of a layout pass, kept between paints: Copy Graph draws with
// the layout of the last screen paint.
#pragma once

#include "plot/twips.h"

struct GraphLayout {
  static constexpr int kLabelSlots = 100;  // tick labels measured per axis

  TwipRect plotRect;
  int charHeight = 0;
  int xTitleWidth = 0;
  int yTitleWidth = 0;
  int xLabelWidth[kLabelSlots] = {};
  int yLabelWidth[kLabelSlots] = {};
  int maxYLabelWidth = 0;
  int maxLegendTitleWidth = 0;

  // Width and height of the picture: the plot with its labels, titles and
  // margins.
  TwipSize Extent() const;
};
