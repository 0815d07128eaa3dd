// The plot of a layout and the document's axes: data values to positions
// in the drawing (twips) and back. The drawing places values with it; the
// view turns the mouse's positions into values with it.
#pragma once

#include "plot/axismap.h"
#include "plot/twips.h"

class CpelkoDoc;

struct PlotValue {
  double x = 0.0;
  double y = 0.0;
};

class PlotMapping {
 public:
  PlotMapping() = default;
  PlotMapping(const CpelkoDoc &doc, const TwipRect &plot);

  const AxisMap &X() const { return x; }
  const AxisMap &Y() const { return y; }
  // Inside the frame or on it.
  bool Contains(TwipPoint p) const;
  // The data values at a point; NaN on an axis that places nothing.
  PlotValue ValueAt(TwipPoint p) const;

 private:
  TwipRect plot;
  AxisMap x, y;
};

// The point in twips of a position in device pixels, on a device of dpiX by
// dpiY dots per inch: the inverse of the painter surface's placing.
TwipPoint TwipsAtPixel(double px, double py, double dpiX, double dpiY);
