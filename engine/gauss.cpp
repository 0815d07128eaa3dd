// Gaussian peaks: f/(√(2π)·σ)·exp(−(x−μ)²/(2σ²)).
#include <cmath>

#include "engine/modelloop.h"

namespace {

struct GaussTerm {
  static constexpr int P = 3;

  static double Value(double x, int, const double *p) {
    const double f = p[0], mu = p[1], sig = p[2];
    const double u = x - mu;
    // e is the unnormalised bell. Dividing u by sig twice, not by sig², keeps the division order
    // the same as in ValueAndDerivs.
    const double e = std::exp(-0.5 * u * u / sig / sig);
    return f / (sig * sqrtTwoPi) * e;
  }

  static double ValueAndDerivs(double x, int, const double *p, double *d) {
    const double f = p[0], mu = p[1], sig = p[2];
    const double u = x - mu;
    const double e = std::exp(-0.5 * u * u / sig / sig);
    // g is the peak of unit area at x, so the derivative by f is g itself.
    const double g = e / (sig * sqrtTwoPi);
    d[0] = g;
    d[1] = f * g * u / sig / sig;
    // This is ∂/∂σ of f·g: the exponent contributes u²/σ³ and the 1/σ prefactor contributes −1/σ.
    d[2] = f * g * (u * u / (sig * sig * sig) - 1 / sig);
    return f / (sig * sqrtTwoPi) * e;
  }

  // Only the area is held, at 0 or above, matching "f_i(>=0)" in the description. mu and sig are
  // left unchanged.
  static void Limit(double *p) {
    if (p[0] < 0) p[0] = 0;
  }
};

}  // namespace

PELKO_DEFINE_MODEL(Cgauss, GaussTerm, "Gauss",
                   "Formula : Sum(i=0,N-1) f_i/(sqrt(2*PI)*sig_i)*exp(-(x-mu_i)^2/(2*sig_i^2))\r\n"
                   "Parameters : f_i(>=0), mu_i, sig_i\r\n")
