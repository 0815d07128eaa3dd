#include "engine/gammafunctions.h"

#include <cmath>

double LogGamma(double z) {
  double tmp = z + 5.5;
  tmp = tmp - (z + 0.5) * std::log(tmp);
  const double ser = 1.000000000190015 + 76.18009172947146 / (z + 1) - 86.50532032941677 / (z + 2) +
                     24.01409824083091 / (z + 3) - 1.231739572450155 / (z + 4) +
                     0.1208650973866179e-2 / (z + 5) - 0.5395239384953e-5 / (z + 6);
  return std::log(2.5066282746310005 * ser / z) - tmp;
}

namespace {

constexpr double asymptoticFrom = 13.06;

// ln z − 1/(2z) − Σ B₂ₖ/(2k·z²ᵏ) for k = 1 … 10, by Horner's rule in 1/z².
double DigammaAsymptotic(double z) {
  // |B₂ₖ| for k = 1 … 10; the signs alternate, B₂ being positive.
  static const double bernoulli[10] = {1.0 / 6.0,       1.0 / 30.0,      1.0 / 42.0, 1.0 / 30.0,
                                       5.0 / 66.0,      691.0 / 2730.0,  7.0 / 6.0,  3617.0 / 510.0,
                                       43867.0 / 798.0, 174611.0 / 330.0};
  const double w = 1.0 / (z * z);
  double sum = 0.0;
  for (int k = 10; k >= 1; --k) {
    const double b = (k % 2 == 1) ? bernoulli[k - 1] : -bernoulli[k - 1];
    sum = (sum + b / (2 * k)) * w;
  }
  return std::log(z) - 1.0 / (2.0 * z) - sum;
}

}  // namespace

double Digamma(double z) {
  // NaN goes the asymptotic way too and comes out as NaN.
  if (!(z < asymptoticFrom)) return DigammaAsymptotic(z);
  const int n = static_cast<int>(asymptoticFrom - z);
  double v = z + n + 1;
  double psi = DigammaAsymptotic(v);
  for (int k = n; k >= 0; --k) {
    v = v - 1.0;
    // Near a pole the running difference has lost its digits: take the
    // distance to the nearest integer from z itself.
    if (std::fabs(v) < 0.001) v = z - std::round(z);
    psi -= 1.0 / v;
  }
  return psi;
}
