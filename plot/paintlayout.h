// What every painter of one draw works from, computed once per draw: the
// frames and text sizes of the layout pass, and the axes' mappings onto
// the plot and the residual panel.
#pragma once

#include "plot/axismap.h"
#include "plot/graphlayout.h"
#include "plot/plotmapping.h"
#include "plot/residualaxis.h"

class CpelkoDoc;

struct PaintLayout {
  PaintLayout(const CpelkoDoc &doc, const GraphLayout &graph, const ResidualAxis &residualAxis);

  GraphLayout graph;
  PlotMapping plot;
  // The residual panel's Y axis, symmetric about zero.
  ResidualAxis residualAxis;
  AxisMap residualY;
};
