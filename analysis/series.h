// Data as the guessers read them: sorted by x, one point per x.
#pragma once

#include <string>
#include <vector>

struct Series {
  std::vector<double> x, y;
  int size() const { return static_cast<int>(x.size()); }
};

// The points sorted by x; points of equal x become one at their mean y, and
// points with a coordinate that is not finite are left out.
Series SortedSeries(const double *x, const double *y, int n);

// The middle value of v (the upper of the two middle ones when v has an
// even count); v must not be empty.
double Median(std::vector<double> v);

// The standard deviation of the noise on y: each point's distance from the
// line through its neighbours, scaled for white noise, by its median, so
// that peaks, slopes and a few outliers do not count.
double NoiseLevel(const Series &s);

// The message for data with `have` points at different x (> 0 when
// `positiveX`) where `terms` terms need `needed`.
std::string TooFewPoints(int terms, int needed, int have, bool positiveX = false);
