#include "plot/axismap.h"

#include <cmath>

AxisMap::AxisMap(double min, double max, bool log, double base, int from, int to)
    : log(log), from(from), length(static_cast<int64_t>(to) - from) {
  if (log) {
    // For a valid base the base cancels out of the fraction; natural
    // logarithms make every valid base place values identically.
    usable = std::isfinite(base) && base > 0.0 && base != 1.0 && min > 0.0 && max > 0.0;
    lo = std::log(min);
    span = std::log(max) - lo;
  } else {
    usable = true;
    lo = min;
    span = max - min;
  }
}

double AxisMap::Value(double coordinate) const {
  if (!usable || length == 0 || !std::isfinite(span) || span == 0.0)
    return std::numeric_limits<double>::quiet_NaN();
  const double v = lo + (coordinate - from) / static_cast<double>(length) * span;
  return log ? std::exp(v) : v;
}
