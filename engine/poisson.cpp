// Poisson-like terms: f·a^t/Γ(t+1)·exp(−a) with t = x − b, 0 for t ≤ −1.
#include <cmath>

#include "engine/gammafunctions.h"
#include "engine/modelloop.h"

namespace {

struct PoissonTerm {
  static constexpr int P = 3;

  static double Value(double x, int, const double *p) {
    const double f = p[0], a = p[1], b = p[2];
    const double t = x - b;
    // Γ(t+1) has poles at t = −1, −2, …, so the term is 0 there and below; the negated test also
    // returns 0 when x or b is NaN.
    if (!(t + 1 > 0)) return 0;
    // 1/Γ(t+1) enters through LogGamma inside exp, so Γ itself is never formed.
    return std::pow(a, t) * f * std::exp(-a - LogGamma(t + 1));
  }

  static double ValueAndDerivs(double x, int, const double *p, double *d) {
    const double f = p[0], a = p[1], b = p[2];
    const double t = x - b;
    if (!(t + 1 > 0)) {
      d[0] = d[1] = d[2] = 0;
      return 0;
    }
    const double pw = std::pow(a, t);
    const double e = std::exp(-a - LogGamma(t + 1));
    const double q = pw * e;
    d[0] = q;
    // The derivative by a is (t/a − 1) times the term; since dt/db = −1, the derivative by b is
    // (ψ(t+1) − ln a) times it.
    d[1] = (t / a - 1) * f * q;
    d[2] = (Digamma(t + 1) - std::log(a)) * f * q;
    return pw * f * e;
  }

  static void Limit(double *p) {
    if (p[0] < 0) p[0] = 0;
    // a must stay above 0 for pow and log, so it moves to 1e-6.
    if (p[1] <= 0) p[1] = 1e-6;
    if (p[2] < 0) p[2] = 0;
  }
};

}  // namespace

PELKO_DEFINE_MODEL(Cpoisson, PoissonTerm, "Poisson",
                   "Formula : Sum(i=0,N-1) f_i*a_i^(x-b_i)/Gamma(x-b_i+1)*exp(-a_i)\r\n"
                   "Parameters : f_i(>=0), a_i(>0), b_i(>=0)\r\n")
