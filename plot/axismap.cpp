#include "plot/axismap.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

bool FitsInt(double v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

}  // namespace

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

int AxisMap::Map(double v) const {
  if (!usable) return -1;
  double f;
  if (log) {
    if (!(v > 0.0)) return -1;
    f = (std::log(v) - lo) / span;
  } else {
    f = (v - lo) / span;
  }
  const double product = std::trunc(f * length);
  if (!FitsInt(product)) return -1;  // also catches a product that is not a number
  const int64_t position = static_cast<int64_t>(from) + static_cast<int64_t>(product);
  if (!FitsInt(static_cast<double>(position))) return -1;
  return static_cast<int>(position);
}

double AxisMap::Value(double coordinate) const {
  if (!usable || length == 0 || !std::isfinite(span) || span == 0.0)
    return std::numeric_limits<double>::quiet_NaN();
  const double v = lo + (coordinate - from) / static_cast<double>(length) * span;
  return log ? std::exp(v) : v;
}
