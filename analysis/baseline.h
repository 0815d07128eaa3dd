// The background under peaks: the Peaks background shapes fitted to the
// lower envelope of the data.
#pragma once

#include <vector>

#include "analysis/series.h"

struct Baseline {
  std::vector<double> parm;   // kPeaksParms per shape, in the order asked
  std::vector<double> value;  // the background at each point of the series
};

// Fits the background shapes `shapes` (each at most once) to the points
// that lie no more than twice the noise above the background, starting
// from the lowest point of each stretch of the data and repeating until
// the set of points stands. No shapes: a zero background.
Baseline FitBaseline(const Series &s, const std::vector<int> &shapes, double noise);
