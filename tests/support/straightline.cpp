/*
 * Computes the weighted least-squares line in closed form: one pass gathers the five weighted
 * sums, and a second sums the squared residuals in units of σ into chi2, which then scales the
 * covariance.
 */
#include "tests/support/straightline.h"

#include <cstddef>

LineSolution LeastSquaresLine(const std::vector<double> &x, const std::vector<double> &y,
                              const std::vector<double> &sigma) {
  double s = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double w = 1 / (sigma[j] * sigma[j]);
    s += w;
    sx += w * x[j];
    sxx += w * x[j] * x[j];
    sy += w * y[j];
    sxy += w * x[j] * y[j];
  }
  const double d = s * sxx - sx * sx;
  LineSolution line{(sxx * sy - sx * sxy) / d, (s * sxy - sx * sy) / d, 0, 0, 0, 0};
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double r = (y[j] - line.a - line.b * x[j]) / sigma[j];
    line.chi2 += r * r;
  }
  // Two degrees of freedom go to a and b.
  const double s2 = line.chi2 / (x.size() - 2);
  line.varA = s2 * sxx / d;
  line.varB = s2 * s / d;
  line.covAB = -s2 * sx / d;
  return line;
}
