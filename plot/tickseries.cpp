#include "plot/tickseries.h"

#include <cmath>

#include "plot/drawlimits.h"

TickSeries::TickSeries(double min, double max, double inc) : inc(inc) {
  start = std::floor(min / inc) * inc;
  // Computed in double: a tiny increment would overflow an int.
  const double n = std::trunc((std::ceil(max / inc) * inc - start) / inc);
  if (n >= 0 && n < drawlimits::kMaxMajorTicks) count = static_cast<int>(n) + 1;
}
