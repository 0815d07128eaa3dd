// An exponential through points, from a line in the logarithm of y.
#pragma once

#include <vector>

struct ExpLine {
  double amplitude = 0;  // A in A·exp(rate·u)
  double rate = 0;
  bool ok = false;  // false with fewer than two usable points
};

// A·exp(rate·u) through the points (u[i], y[i]) for i in `points`: the
// weighted least-squares line through ln|y| with weights y², so that the
// small, noisy values count least. Only points whose y has the sign of the
// sum of all y take part; A carries that sign.
ExpLine FitExpLine(const std::vector<double> &u, const std::vector<double> &y,
                   const std::vector<int> &points);

// The same by the median of the slopes between every two points (Theil and
// Sen) and the median intercept: robust where some points stand far off
// the line, as the lowest points of stretches that a peak fills.
ExpLine FitExpLineRobust(const std::vector<double> &u, const std::vector<double> &y,
                         const std::vector<int> &points);
