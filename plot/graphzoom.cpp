/*
 * Turns the wheel, rubber band, drag and autoscale into new document axis ranges. Every change
 * goes through SetRange, which refuses a range the axis cannot show and sets a tick step from a
 * fifth of the span. SetRanges writes X, then Y, and puts X back when Y is refused. On log axes
 * all arithmetic is done on natural logarithms through ToScale and FromScale, so zooms and pans
 * there act by ratios.
 */
#include "plot/graphzoom.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "document/pelkodoc.h"
#include "plot/errorbars.h"

namespace {

// Narrower ranges than this share of their size are not told apart.
constexpr double kNarrowest = 1e-12;
// Added by WithMargin at each end as a share of the span.
constexpr double kMargin = 0.05;

// These return references into the document, so SetRange can write whichever axis it is given.
double &Min(CpelkoDoc &doc, GraphAxis axis) { return axis == GraphAxis::X ? doc.xMin : doc.yMin; }
double &Max(CpelkoDoc &doc, GraphAxis axis) { return axis == GraphAxis::X ? doc.xMax : doc.yMax; }
double &Inc(CpelkoDoc &doc, GraphAxis axis) { return axis == GraphAxis::X ? doc.xInc : doc.yInc; }

// A reversed or empty range has span ≤ 0 and fails the last test. So does [1, 1 + 1e-13]: its span
// is below 1e-12 × 1.
bool Showable(AxisRange r, bool log) {
  const double span = r.max - r.min;
  if (!std::isfinite(r.min) || !std::isfinite(r.max) || !std::isfinite(span)) return false;
  if (log && !(r.min > 0)) return false;
  return span > kNarrowest * std::max(std::fabs(r.min), std::fabs(r.max));
}

// Values on an axis's own scale: logarithms on a log axis.
double ToScale(double v, bool log) { return log ? std::log(v) : v; }
double FromScale(double v, bool log) { return log ? std::exp(v) : v; }

// The lowest and highest value seen that the axis can show.
struct Extent {
  bool log;
  bool seen = false;
  double lo = 0.0, hi = 0.0;

  void Add(double v) {
    // NaN, infinities and, on a log axis, values ≤ 0 are ignored. A first accepted value sets both
    // lo and hi.
    if (!std::isfinite(v) || (log && !(v > 0))) return;
    lo = seen ? std::min(lo, v) : v;
    hi = seen ? std::max(hi, v) : v;
    seen = true;
  }

  // On a linear axis, lo 0 and hi 10 give a margin of 0.5, making [-0.5, 10.5]. A single value 2
  // widens to [1.8, 2.2], then to [1.78, 2.22]. A single value on a log axis widens by 1 in
  // logarithms, a factor e each way.
  AxisRange WithMargin() const {
    double a = ToScale(lo, log), b = ToScale(hi, log);
    if (a == b) {
      // One value: a range around it, as the Data dialog's scaling makes.
      const double widen = log ? 1.0 : (a != 0 ? std::fabs(a) * 0.1 : 1.0);
      a -= widen;
      b += widen;
    }
    const double margin = kMargin * (b - a);
    return {FromScale(a - margin, log), FromScale(b + margin, log)};
  }
};

}  // namespace

AxisRange RangeOf(const CpelkoDoc &doc, GraphAxis axis) {
  return axis == GraphAxis::X ? AxisRange{doc.xMin, doc.xMax} : AxisRange{doc.yMin, doc.yMax};
}

bool IsLogAxis(const CpelkoDoc &doc, GraphAxis axis) {
  return (axis == GraphAxis::X ? doc.xLog : doc.yLog) != 0;
}

bool SetRange(CpelkoDoc &doc, GraphAxis axis, AxisRange range) {
  if (!Showable(range, IsLogAxis(doc, axis))) return false;
  // The step is a fifth of the span passed through RoundOneDigit. Nothing has been written yet, so
  // a refused step leaves the document as it was.
  const double step = RoundOneDigit((range.max - range.min) / 5, 0.5);
  if (!(step > 0) || !std::isfinite(step)) return false;
  Min(doc, axis) = range.min;
  Max(doc, axis) = range.max;
  Inc(doc, axis) = step;
  return true;
}

AxisRange ZoomedAbout(AxisRange range, double anchor, double factor, bool log) {
  const double a = ToScale(anchor, log);
  return {FromScale(a - (a - ToScale(range.min, log)) * factor, log),
          FromScale(a + (ToScale(range.max, log) - a) * factor, log)};
}

// The range [0, 10] with from 3 and to 5 gives by = -2 and [-2, 8].
AxisRange Shifted(AxisRange range, double from, double to, bool log) {
  const double by = ToScale(from, log) - ToScale(to, log);
  return {FromScale(ToScale(range.min, log) + by, log),
          FromScale(ToScale(range.max, log) + by, log)};
}

bool AutoscaleToData(CpelkoDoc &doc) {
  Extent x{.log = doc.xLog != 0}, y{.log = doc.yLog != 0};
  Cpelkolib &fitlib = *doc.fitlib;
  // Only fits with a style slot are scanned, since the style decides which error bars are drawn.
  for (int f = 0; f < std::min(fitlib.GetnFit(), CpelkoDoc::maxStyles); ++f) {
    Cfit &fit = *fitlib.GetFit(f);
    for (int k = 0; k < fit.GetnData(); ++k) {
      double px, py, e1, e2;
      fit.GetData(k, &px, &py, &e1, &e2);
      x.Add(px);
      y.Add(py);
      // Error bar ends count only when DrawsErrorBar says they are drawn for this fit's style and
      // values.
      if (DrawsErrorBar(doc.plotStyle[f], e1, e2)) {
        y.Add(e1);
        y.Add(e2);
      }
    }
  }
  // The axes are set independently. One refused by SetRange keeps its range, yet the result is
  // still true if any data were seen.
  if (x.seen) SetRange(doc, GraphAxis::X, x.WithMargin());
  if (y.seen) SetRange(doc, GraphAxis::Y, y.WithMargin());
  return x.seen || y.seen;
}

namespace {

// Both ranges or neither: a gesture never half happens.
bool SetRanges(CpelkoDoc &doc, std::optional<AxisRange> x, std::optional<AxisRange> y) {
  // Only X needs keeping: Y is written last, and a refused SetRange writes nothing.
  const double kept[] = {doc.xMin, doc.xMax, doc.xInc};
  if (x && !SetRange(doc, GraphAxis::X, *x)) return false;
  if (y && !SetRange(doc, GraphAxis::Y, *y)) {
    doc.xMin = kept[0], doc.xMax = kept[1], doc.xInc = kept[2];
    return false;
  }
  // With neither range given nothing changes, and the result is false.
  return x || y;
}

}  // namespace

bool ZoomAt(CpelkoDoc &doc, const PlotMapping &map, TwipPoint p, double factor, ZoomAxes axes) {
  // Zero, negative, NaN and infinite factors are refused before anything is read.
  if (!(factor > 0) || !std::isfinite(factor)) return false;
  const PlotValue at = map.ValueAt(p);
  std::optional<AxisRange> x, y;
  if (axes != ZoomAxes::Y)
    x = ZoomedAbout(RangeOf(doc, GraphAxis::X), at.x, factor, IsLogAxis(doc, GraphAxis::X));
  if (axes != ZoomAxes::X)
    y = ZoomedAbout(RangeOf(doc, GraphAxis::Y), at.y, factor, IsLogAxis(doc, GraphAxis::Y));
  return SetRanges(doc, x, y);
}

bool ZoomToBand(CpelkoDoc &doc, const PlotMapping &map, TwipPoint a, TwipPoint b) {
  const PlotValue va = map.ValueAt(a), vb = map.ValueAt(b);
  // The corners may come in any order. A band with no width or height is refused by Showable,
  // leaving both axes as they were.
  return SetRanges(doc, AxisRange{std::min(va.x, vb.x), std::max(va.x, vb.x)},
                   AxisRange{std::min(va.y, vb.y), std::max(va.y, vb.y)});
}

bool PanBy(CpelkoDoc &doc, const PlotMapping &map, AxisRange x, AxisRange y, TwipPoint from,
           TwipPoint to) {
  // from and to are read through map, made from x and y. A repeated call during one drag therefore
  // measures from the drag's start instead of adding up steps.
  const PlotValue a = map.ValueAt(from), b = map.ValueAt(to);
  return SetRanges(doc, Shifted(x, a.x, b.x, IsLogAxis(doc, GraphAxis::X)),
                   Shifted(y, a.y, b.y, IsLogAxis(doc, GraphAxis::Y)));
}
