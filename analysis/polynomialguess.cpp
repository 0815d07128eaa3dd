#include "analysis/polynomialguess.h"

#include <cmath>
#include <string>

#include "analysis/leastsquares.h"

// The fit runs in t = (x − mid)/half, where the powers are far from
// dependent, and is then written out in powers of x.
GuessResult GuessPolynomial(const Series &s, int count) {
  GuessResult result;
  if (s.size() < count) {
    result.error = TooFewPoints(count, count, s.size());
    return result;
  }
  const double mid = 0.5 * (s.x.front() + s.x.back());
  const double half = s.size() > 1 ? 0.5 * (s.x.back() - s.x.front()) : 1;
  Eigen::MatrixXd a(s.size(), count);
  Eigen::VectorXd b(s.size());
  for (int i = 0; i < s.size(); ++i) {
    const double t = (s.x[i] - mid) / half;
    double power = 1;
    for (int k = 0; k < count; ++k, power *= t) a(i, k) = power;
    b[i] = s.y[i];
  }
  const std::vector<double> c = LeastSquares(a, b);
  if (c.empty()) {
    result.error = "The x values do not determine " + std::to_string(count) + " coefficients.";
    return result;
  }
  // Σ c_k·((x − mid)/half)^k = Σ_j x^j · Σ_k c_k/half^k · C(k, j)·(−mid)^(k−j).
  result.parm.assign(count, 0.0);
  for (int k = 0; k < count; ++k) {
    double binomial = 1, scale = c[k] / std::pow(half, k);
    for (int j = k; j >= 0; --j) {
      result.parm[j] += scale * binomial * std::pow(-mid, k - j);
      binomial = binomial * j / (k - j + 1);
    }
  }
  result.fixed.assign(count, 0);
  return result;
}
