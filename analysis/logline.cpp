/*
 * Fits A·exp(rate·u) to chosen points through ln|y|, keeping only points of the majority sign so
 * that the logarithm exists. FitExpLine solves a weighted linear least-squares problem;
 * FitExpLineRobust takes the median of the pairwise slopes and then of the intercepts. Either
 * gives ok false when too few points remain or the result is not finite.
 */
#include "analysis/logline.h"

#include <algorithm>
#include <cmath>

#include "analysis/leastsquares.h"
#include "analysis/series.h"

namespace {

// The points whose y has the sign of the sum of all, and that sign.
std::vector<int> OfOneSign(const std::vector<double> &y, const std::vector<int> &points,
                           double &sign) {
  double sum = 0;
  for (int i : points) sum += y[i];
  // A zero sum counts as positive. A y of zero is never used, since sign·y must be above zero.
  sign = sum < 0 ? -1 : 1;
  std::vector<int> used;
  for (int i : points)
    if (sign * y[i] > 0) used.push_back(i);
  return used;
}

}  // namespace

ExpLine FitExpLine(const std::vector<double> &u, const std::vector<double> &y,
                   const std::vector<int> &points) {
  double sign;
  const std::vector<int> used = OfOneSign(y, points, sign);
  if (used.size() < 2) return {};
  Eigen::MatrixXd a(used.size(), 2);
  Eigen::VectorXd b(used.size());
  for (size_t k = 0; k < used.size(); ++k) {
    // Each row of ln w = c0 + c1·u is multiplied by w, so its squared residual weighs y². For
    // example, y = 2 counts four times as much as y = 1.
    const double w = std::fabs(y[used[k]]);
    a(k, 0) = w;
    a(k, 1) = w * u[used[k]];
    b[k] = w * std::log(w);
  }
  const std::vector<double> c = LeastSquares(a, b);
  // exp of the intercept can overflow even when c is finite; that is treated as no line.
  if (c.empty() || !std::isfinite(std::exp(c[0]))) return {};
  return {sign * std::exp(c[0]), c[1], true};
}

ExpLine FitExpLineRobust(const std::vector<double> &u, const std::vector<double> &y,
                         const std::vector<int> &points) {
  double sign;
  const std::vector<int> used = OfOneSign(y, points, sign);
  std::vector<double> slopes;
  for (size_t a = 0; a < used.size(); ++a)
    for (size_t b = a + 1; b < used.size(); ++b)
      if (u[used[b]] != u[used[a]])
        slopes.push_back((std::log(sign * y[used[b]]) - std::log(sign * y[used[a]])) /
                         (u[used[b]] - u[used[a]]));
  if (slopes.empty()) return {};
  const double rate = Median(slopes);
  std::vector<double> intercepts;
  for (int i : used) intercepts.push_back(std::log(sign * y[i]) - rate * u[i]);
  const double amplitude = sign * std::exp(Median(intercepts));
  if (!std::isfinite(amplitude)) return {};
  return {amplitude, rate, true};
}
