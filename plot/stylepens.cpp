/*
 * Turns plot-style settings into pens and brushes on a drawing surface, bounding widths and marker
 * sizes by the drawing limits.
 */
#include "plot/stylepens.h"

#include <algorithm>

#include "document/pelkodoc.h"
#include "plot/drawlimits.h"
#include "plot/markerfigure.h"

bool SelectLinePen(DrawSurface &surface, int style, int width, int32_t color) {
  if (style < 1 || style > 5) return false;
  // The width in points is clamped to 0 .. kMaxPenWidth before becoming twips; a width of 3 within
  // the bound gives 60 twips.
  surface.SetPen(
      SurfacePen::Geometric(style, PointsToTwips(width, 0, drawlimits::kMaxPenWidth), color));
  return true;
}

void SelectMarkerPen(DrawSurface &surface, const PlotStyle &s) {
  surface.SetBrush(SurfaceBrush::Null());
  surface.SetPen(
      SurfacePen::Simple(PointsToTwips(s.markerWidth, 0, drawlimits::kMaxPenWidth), s.dataColor));
  // Open markers get a white fill.
  surface.SetBrush(SurfaceBrush::Solid(MarkerFigure::IsFilled(s.marker) ? s.dataColor : 0xFFFFFF));
}

void RestorePen(DrawSurface &surface) {
  surface.SetPen(SurfacePen());
  surface.SetBrush(SurfaceBrush::Null());
}

void DrawMarker(DrawSurface &surface, int kind, int size, TwipPoint centre) {
  surface.Marker(kind, std::clamp(size, 0, drawlimits::kMaxMarkerSize), centre);
}
