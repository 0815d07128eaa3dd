// A polynomial: term i is a·x^i.
#include "engine/modelloop.h"

namespace {

// x^i by repeated squaring on |i|, the reciprocal for negative i; x⁰ = 1.
double PowInt(double x, int i) {
  unsigned n = i < 0 ? 0u - static_cast<unsigned>(i) : static_cast<unsigned>(i);
  double result = 1, square = x;
  while (n) {
    if (n & 1u) result *= square;
    square *= square;
    n >>= 1;
  }
  return i < 0 ? 1 / result : result;
}

struct PolyTerm {
  static constexpr int P = 1;

  static double Value(double x, int term, const double *p) { return p[0] * PowInt(x, term); }

  static double ValueAndDerivs(double x, int term, const double *p, double *d) {
    d[0] = PowInt(x, term);
    return p[0] * d[0];
  }

  static void Limit(double *) {}
};

}  // namespace

PELKO_DEFINE_MODEL(Cpoly, PolyTerm, "Polynomial",
                   "Formula : Sum(i=0,N-1) a_i*x^i \r\nParameters : a_i\r\n")
