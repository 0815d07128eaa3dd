/*
 * Maps data values to twips on the plot frame and back through the document's X and Y axis maps,
 * and turns device pixels into twips.
 */
#include "plot/plotmapping.h"

#include <cmath>

#include "document/pelkodoc.h"

PlotMapping::PlotMapping(const CpelkoDoc &doc, const TwipRect &plot)
    : plot(plot),
      x(doc.xMin, doc.xMax, doc.xLog != 0, doc.xBase, plot.left, plot.right),
      y(doc.yMin, doc.yMax, doc.yLog != 0, doc.yBase, plot.bottom, plot.top) {}

bool PlotMapping::Contains(TwipPoint p) const {
  // Y grows upward in twips, so top is the larger bound; points on the frame count.
  return p.x >= plot.left && p.x <= plot.right && p.y <= plot.top && p.y >= plot.bottom;
}

PlotValue PlotMapping::ValueAt(TwipPoint p) const { return {x.Value(p.x), y.Value(p.y)}; }

TwipPoint TwipsAtPixel(double px, double py, double dpiX, double dpiY) {
  // Pixel rows grow downward while twips grow upward, hence the negation. Each coordinate scales
  // by twips per inch over dots per inch and is rounded to the nearest twip.
  return {SaturateInt(std::llround(px * kTwipsPerInch / dpiX)),
          SaturateInt(-std::llround(py * kTwipsPerInch / dpiY))};
}
