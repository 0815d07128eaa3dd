// An example plug-in model module: Lorentzian (Cauchy) peaks, built against
// the engine's public header only.
#include <cmath>

#include "pelko/pelkolib.h"

namespace {

constexpr double pi = 3.141592653589793;

// f/π·γ/((x−x0)² + γ²): area f, centre x0, half width at half maximum γ.
class Clorentz : public Cfit {
 public:
  Clorentz() { nParm = 3; }

  const char *GetType() override { return "Lorentz"; }

  const char *GetFormula() override {
    return "Formula : Sum(i=0,N-1) f_i/PI*g_i/((x-x0_i)^2+g_i^2)\r\n"
           "Parameters : f_i(>=0), x0_i, g_i\r\n";
  }

  double FuncTerm(double x, int, double *p) override {
    const double f = p[0], x0 = p[1], g = p[2];
    const double u = x - x0;
    return f / pi * g / (u * u + g * g);
  }

  void DFuncTerm(double x, int, double *p, double *d) override {
    const double f = p[0], x0 = p[1], g = p[2];
    const double u = x - x0;
    const double den = u * u + g * g;
    d[0] = g / (pi * den);
    d[1] = f / pi * g * 2 * u / (den * den);
    d[2] = f / pi * (u * u - g * g) / (den * den);
  }

 protected:
  void LimitTerm(double *p) override {
    if (p[0] < 0) p[0] = 0;
  }
};

}  // namespace

PELKO_PLUGIN_EXPORT Cfit *PELKO_CreateFit() { return new Clorentz; }
