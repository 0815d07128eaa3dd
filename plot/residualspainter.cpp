/*
 * Draws the residual panel under its clip with smoothing on: a grey zero line, then each fit's
 * residuals, which the data painter places and draws in that fit's plot style. Clip and smoothing
 * are cleared at the end, so later drawing is not confined to the panel.
 */
#include "plot/residualspainter.h"

#include <cmath>

#include "document/pelkodoc.h"
#include "pelko/pelkolib.h"
#include "plot/datapainter.h"
#include "plot/paintlayout.h"
#include "plot/panelresiduals.h"
#include "plot/stylepens.h"

ResidualsPainter::ResidualsPainter(CpelkoDoc &doc, DrawSurface &surface, const PaintLayout &layout,
                                   DataPainter &data)
    : doc(doc), surface(surface), layout(layout), data(data) {}

void ResidualsPainter::Draw(const PanelResiduals &residuals) {
  const TwipRect &r = layout.graph.residualRect;
  const AxisMap &xMap = layout.plot.X(), &rMap = layout.residualY;
  surface.SetClip(r);
  surface.SetSmooth(true);
  if (SelectLinePen(surface, 2, doc.lineWidth, 0x808080)) {
    const int zero = rMap.Map(0.0);
    surface.Line({r.left, zero}, {r.right, zero});
    RestorePen(surface);
  }
  Cpelkolib &lib = *doc.fitlib;
  for (size_t i = 0; i < residuals.values.size(); ++i) {
    const std::vector<double> &values = residuals.values[i];
    if (values.empty()) continue;
    // Residual lists follow the library's fit order, so entry i belongs to fit i.
    Cfit &fit = *lib.GetFit(static_cast<int>(i));
    // A residual that is not a number leaves its point out.
    data.DrawPlaced(doc.plotStyle[i], fit, r, [&](int begin, int end, bool, PlacedPoint *out) {
      // Packs the residuals of begin .. end that are numbers into out and reports how many were
      // written.
      int count = 0;
      for (int k = begin; k < end; ++k)
        if (!std::isnan(values[k]))
          out[count++] = {xMap.Map(fit.x[k]), rMap.Map(values[k]), 0, 0, false};
      return count;
    });
  }
  surface.SetSmooth(false);
  surface.ClearClip();
}
