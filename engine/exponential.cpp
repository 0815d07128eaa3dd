// Exponentials: a·exp(b·x).
#include <cmath>

#include "engine/modelloop.h"

namespace {

// One term a·e^(b·x) with P = 2 parameters, a in p[0] and b in p[1]; the int argument is ignored.
struct ExpTerm {
  static constexpr int P = 2;

  static double Value(double x, int, const double *p) { return p[0] * std::exp(p[1] * x); }

  // Computes e^(b·x) once for the value and both derivatives: a = 2, b = 0, x = 3 gives d = {1, 6}
  // and returns 2.
  static double ValueAndDerivs(double x, int, const double *p, double *d) {
    const double a = p[0], e = std::exp(p[1] * x);
    d[0] = e;
    d[1] = a * x * e;
    return a * e;
  }

  static void Limit(double *) {}
};

}  // namespace

PELKO_DEFINE_MODEL(Cexp, ExpTerm, "Exponential",
                   "Formula : Sum(i=0,N-1) a_i*exp(b_i*x)\r\nParameters : a_i, b_i\r\n")
