// Power laws: a·x^b.
#include <cmath>

#include "engine/modelloop.h"

namespace {

struct PowerTerm {
  static constexpr int P = 2;

  static double Value(double x, int, const double *p) { return p[0] * std::pow(x, p[1]); }

  static double ValueAndDerivs(double x, int, const double *p, double *d) {
    const double a = p[0], pw = std::pow(x, p[1]);
    d[0] = pw;
    d[1] = x != 0 ? std::log(x) * a * pw : 0;
    return a * pw;
  }

  static void Limit(double *) {}
};

}  // namespace

// The unmatched parenthesis is the text users know.
PELKO_DEFINE_MODEL(Cpower, PowerTerm, "Power",
                   "Formula : Sum(i=0,N-1) a_i*x^b_i)\r\nParameters : a_i, b_i\r\n")
