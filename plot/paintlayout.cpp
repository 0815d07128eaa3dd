/*
 * Builds what one draw's painters share: it copies the graph layout and residual axis, maps the
 * document axes onto the plot, and maps the residual axis linearly from -limit at the panel's
 * bottom to +limit at its top.
 */
#include "plot/paintlayout.h"

PaintLayout::PaintLayout(const CpelkoDoc &doc, const GraphLayout &graph,
                         const ResidualAxis &residualAxis)
    : graph(graph),
      plot(doc, graph.plotRect),
      residualAxis(residualAxis),
      residualY(-residualAxis.limit, residualAxis.limit, false, 10.0, graph.residualRect.bottom,
                graph.residualRect.top) {}
