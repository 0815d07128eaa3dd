// Sines: a·sin(b·x + c), with the phase c kept in [0, π/2].
#include <cmath>

#include "engine/modelloop.h"

namespace {

struct SinTerm {
  static constexpr int P = 3;

  static double Value(double x, int, const double *p) { return p[0] * std::sin(p[1] * x + p[2]); }

  // Sine and cosine are computed once and shared by the value and all three derivatives.
  static double ValueAndDerivs(double x, int, const double *p, double *d) {
    const double a = p[0], s = p[1] * x + p[2];
    const double sn = std::sin(s), cs = std::cos(s);
    d[0] = sn;
    // By the chain rule, the derivative by b carries the factor x; the one by c does not.
    d[1] = a * x * cs;
    d[2] = a * cs;
    return a * sn;
  }

  // Only the phase is clamped; a and b stay free.
  static void Limit(double *p) {
    if (p[2] < 0) p[2] = 0;
    if (p[2] > 1.5707963267948966) p[2] = 1.5707963267948966;
  }
};

}  // namespace

PELKO_DEFINE_MODEL(Csin, SinTerm, "Sin",
                   "Formula : Sum(i=0,N-1) a_i*sin(b_i*x+c_i)\r\n"
                   "Parameters : a_i, b_i, c_i(0<=c_i<=PI/2)\r\n")
