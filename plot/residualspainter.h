// The residual panel's contents: the zero line and each fit's residuals
// in its own marker style, clipped to the panel.
#pragma once

class CpelkoDoc;
class DataPainter;
class DrawSurface;
struct PaintLayout;
struct PanelResiduals;

class ResidualsPainter {
 public:
  // The points are drawn as data draws a fit's points.
  ResidualsPainter(CpelkoDoc &doc, DrawSurface &surface, const PaintLayout &layout,
                   DataPainter &data);

  void Draw(const PanelResiduals &residuals);

 private:
  CpelkoDoc &doc;
  DrawSurface &surface;
  const PaintLayout &layout;
  DataPainter &data;
};
