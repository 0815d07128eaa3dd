// What zooming, panning and autoscaling do to the graph's axes: new ranges
// for the document, with a tick step to match, so that printing, copying,
// exporting and saving show what the window shows.
#pragma once

#include "plot/plotmapping.h"

class CpelkoDoc;

enum class GraphAxis { X, Y };

struct AxisRange {
  double min = 0.0;
  double max = 0.0;
  bool operator==(const AxisRange &) const = default;
};

AxisRange RangeOf(const CpelkoDoc &doc, GraphAxis axis);
bool IsLogAxis(const CpelkoDoc &doc, GraphAxis axis);

// Sets the axis to the range with a step of about five intervals. False,
// with nothing changed, for a range the axis cannot show: not finite, not
// increasing, not positive on a log axis, or narrower than doubles resolve.
bool SetRange(CpelkoDoc &doc, GraphAxis axis, AxisRange range);

// The range scaled by factor (below 1 zooms in) about anchor, which keeps
// its place; on a log axis in logarithms.
AxisRange ZoomedAbout(AxisRange range, double anchor, double factor, bool log);
// The range moved so that the value from comes to where to is.
AxisRange Shifted(AxisRange range, double from, double to, bool log);

// Both axes to the data of every fit, the drawn error bars included, with a
// margin of 5% of the span at each end; on a log axis in logarithms, of the
// positive values. An axis without data to scale to keeps its range. False
// when no fit has a point to scale to.
bool AutoscaleToData(CpelkoDoc &doc);

// The gestures on the graph, through the mapping of the drawing the mouse
// is on. Each is false, with nothing changed, where it would leave an axis
// it cannot show.
enum class ZoomAxes { Both, X, Y };
// Zooms by factor about the value at p (the wheel).
bool ZoomAt(CpelkoDoc &doc, const PlotMapping &map, TwipPoint p, double factor, ZoomAxes axes);
// Both axes to the values between two corners (a rubber band).
bool ZoomToBand(CpelkoDoc &doc, const PlotMapping &map, TwipPoint a, TwipPoint b);
// Moves the value under from to to; ranges are those map was made from, so
// a whole drag is measured from where it began.
bool PanBy(CpelkoDoc &doc, const PlotMapping &map, AxisRange x, AxisRange y, TwipPoint from,
           TwipPoint to);
