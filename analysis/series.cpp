/*
 * Raw arrays become a strictly increasing series that the guesses work on: SortedSeries builds it,
 * NoiseLevel and Median measure it, and TooFewPoints words the shared error.
 */
#include "analysis/series.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

Series SortedSeries(const double *x, const double *y, int n) {
  std::vector<int> order;
  for (int i = 0; i < n; ++i)
    if (std::isfinite(x[i]) && std::isfinite(y[i])) order.push_back(i);
  // Equal x end up adjacent, so the loop below merges each run into one point; for example y = 1
  // and 3 at x = 2 become (2, 2).
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return x[a] < x[b]; });
  Series s;
  for (size_t k = 0; k < order.size();) {
    const double xk = x[order[k]];
    double sum = 0;
    size_t m = k;
    for (; m < order.size() && x[order[m]] == xk; ++m) sum += y[order[m]];
    s.x.push_back(xk);
    s.y.push_back(sum / static_cast<double>(m - k));
    k = m;
  }
  return s;
}

double Median(std::vector<double> v) {
  // For an even size this is the upper of the two middle values, not their mean: of {1, 2, 3, 4}
  // it returns 3. The vector must not be empty.
  const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), middle, v.end());
  return *middle;
}

double NoiseLevel(const Series &s) {
  std::vector<double> d;
  for (int i = 1; i + 1 < s.size(); ++i) {
    const double span = s.x[i + 1] - s.x[i - 1];
    const double wl = (s.x[i + 1] - s.x[i]) / span, wr = (s.x[i] - s.x[i - 1]) / span;
    // y_i − (wl·y_{i−1} + wr·y_{i+1}) has variance (1 + wl² + wr²)·σ² for white noise.
    const double r = s.y[i] - (wl * s.y[i - 1] + wr * s.y[i + 1]);
    d.push_back(std::fabs(r) / std::sqrt(1 + wl * wl + wr * wr));
  }
  if (d.empty()) return 0;
  return 1.4826 * Median(std::move(d));  // the median absolute deviation of a normal variable
}

std::string TooFewPoints(int terms, int needed, int have, bool positiveX) {
  return "Too few points: " + std::to_string(terms) + (terms == 1 ? " term needs" : " terms need") +
         " at least " + std::to_string(needed) + " points at different x" +
         (positiveX ? " > 0" : "") + "; the data have " + std::to_string(have) + ".";
}
