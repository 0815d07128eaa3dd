// The pens and brushes of a plot style's lines and markers on a drawing
// surface, and one marker drawn with them.
#pragma once

#include <cstdint>

#include "plot/drawsurface.h"

struct PlotStyle;

// Selects a geometric pen of line style 1 .. 5; any other style makes no
// pen and returns false.
bool SelectLinePen(DrawSurface &surface, int style, int width, int32_t color);
// The outline and fill of s's markers.
void SelectMarkerPen(DrawSurface &surface, const PlotStyle &s);
// The default pen and no brush.
void RestorePen(DrawSurface &surface);
// One marker at the size it may have at most.
void DrawMarker(DrawSurface &surface, int kind, int size, TwipPoint centre);
