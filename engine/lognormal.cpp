// Log-normal densities: f/(√(2π)·σ·x)·exp(−(ln x−μ)²/(2σ²)), 0 for x ≤ 0.
#include <cmath>

#include "engine/modelloop.h"

namespace {

// Supplies the three-parameter log-normal term (f, μ, σ) that PELKO_DEFINE_MODEL turns into a
// model class: its loops call Value for sums, ValueAndDerivs for gradient and Jacobian rows, and
// Limit to clamp parameters.
struct LognormalTerm {
  static constexpr int P = 3;

  static double Value(double x, int, const double *p) {
    // The negated test also sends a NaN x to 0.
    if (!(x > 0)) return 0;
    const double f = p[0], mu = p[1], sig = p[2];
    const double l = std::log(x) - mu;
    return f / (x * sig * sqrtTwoPi) * std::exp(-0.5 * l * l / sig / sig);
  }

  static double ValueAndDerivs(double x, int, const double *p, double *d) {
    if (!(x > 0)) {
      d[0] = d[1] = d[2] = 0;
      return 0;
    }
    const double f = p[0], mu = p[1], sig = p[2];
    const double l = std::log(x) - mu;
    // One exp serves the value and all three derivatives; at x=1, μ=0, l is 0, so d[1]=0 and
    // d[2]=−f·g/σ.
    const double e = std::exp(-0.5 * l * l / sig / sig);
    const double g = e / (x * sig * sqrtTwoPi);
    d[0] = g;
    d[1] = f * g * l / sig / sig;
    d[2] = f * g * (l * l / (sig * sig * sig) - 1 / sig);
    return f / (x * sig * sqrtTwoPi) * e;
  }

  static void Limit(double *p) {
    // Only f is kept non-negative; μ and σ pass unchanged.
    if (p[0] < 0) p[0] = 0;
  }
};

}  // namespace

PELKO_DEFINE_MODEL(
    Clognormal, LognormalTerm, "Lognormal",
    "Formula : Sum(i=0,N-1) f_i/(sqrt(2*PI)*sig_i*x)*exp(-(log(x)-mu_i)^2/(2*sig_i^2))\r\n"
    "Parameters : f_i(>=0), mu_i, sig_i\r\n")
