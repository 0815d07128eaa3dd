// Peaks: each term is a peak or a background of the shape its first
// parameter names (kShape… in the engine header). Peak widths are full
// widths at half maximum and peak amplitudes are areas, so that terms of
// different shapes compare directly.
#include <cmath>
#include <complex>

#include "engine/modelloop.h"
#include "engine/peakprofiles.h"

namespace {

// `area` times a unit profile of one width, and its derivatives by the
// area, the centre and the width.
template <class Profile>
double Scaled(const Profile &f, double area, double *d) {
  d[1] = f.v;
  d[2] = area * f.dc;
  d[3] = area * f.dw;
  d[4] = 0;
  return area * f.v;
}

struct PeaksTerm {
  static constexpr int P = kPeaksParms;

  // The same expressions as ValueAndDerivs, whose unused parts the
  // compiler drops: both give the same value to the last bit.
  static double Value(double x, int, const double *p) {
    const double a = p[1], b = p[2], c = p[3], d = p[4];
    switch (PeakShapeOf(p[0])) {
      case kShapeGauss:
        return a * Gauss(x - b, c).v;
      case kShapeLorentz:
        return a * Lorentz(x - b, c).v;
      case kShapePseudoVoigt:
        return a * (d * Lorentz(x - b, c).v + (1 - d) * Gauss(x - b, c).v);
      case kShapeVoigt:
        return a * Voigt(x - b, c, d).v;
      case kShapeConstant:
        return a;
      case kShapeLinear:
        return a + b * x;
      case kShapeQuadratic:
        return a + (b + c * x) * x;
      default:
        return a * std::exp(-x / b);
    }
  }

  static double ValueAndDerivs(double x, int, const double *p, double *d) {
    const double a = p[1], b = p[2], c = p[3], e = p[4];
    d[0] = 0;
    switch (PeakShapeOf(p[0])) {
      case kShapeGauss:
        return Scaled(Gauss(x - b, c), a, d);
      case kShapeLorentz:
        return Scaled(Lorentz(x - b, c), a, d);
      case kShapePseudoVoigt: {
        const Gauss g(x - b, c);
        const Lorentz l(x - b, c);
        const double v = e * l.v + (1 - e) * g.v;
        d[1] = v;
        d[2] = a * (e * l.dc + (1 - e) * g.dc);
        d[3] = a * (e * l.dw + (1 - e) * g.dw);
        d[4] = a * (l.v - g.v);
        return a * v;
      }
      case kShapeVoigt: {
        const Voigt v(x - b, c, e);
        d[1] = v.v;
        d[2] = a * v.dc;
        d[3] = a * v.dwg;
        d[4] = a * v.dwl;
        return a * v.v;
      }
      case kShapeConstant:
        d[1] = 1;
        d[2] = d[3] = d[4] = 0;
        return a;
      case kShapeLinear:
        d[1] = 1;
        d[2] = x;
        d[3] = d[4] = 0;
        return a + b * x;
      case kShapeQuadratic:
        d[1] = 1;
        d[2] = x;
        d[3] = x * x;
        d[4] = 0;
        return a + (b + c * x) * x;
      default: {
        const double ex = std::exp(-x / b);
        d[1] = ex;
        d[2] = a * ex * x / (b * b);
        d[3] = d[4] = 0;
        return a * ex;
      }
    }
  }

  // The code snaps to a valid one, areas and widths stay ≥ 0, η in [0, 1],
  // and parameters the shape does not use stay 0.
  static void Limit(double *p) {
    const int shape = PeakShapeOf(p[0]);
    p[0] = shape;
    if (!IsBackgroundShape(shape)) {
      if (p[1] < 0) p[1] = 0;
      if (p[3] < 0) p[3] = 0;
    }
    if (shape == kShapePseudoVoigt) {
      if (p[4] < 0) p[4] = 0;
      if (p[4] > 1) p[4] = 1;
    }
    if (shape == kShapeVoigt && p[4] < 0) p[4] = 0;
    for (int j = kShapeUsedParms[shape] + 1; j < P; ++j) p[j] = 0;
  }

  // η is a share between 0 and 1 by default; a bound may take it beyond
  // (a Lorentzian part above 1 with a negative Gaussian one), as profile
  // refinements do.
  static bool Widens(const double *p, int index) {
    return index == 4 && PeakShapeOf(p[0]) == kShapePseudoVoigt;
  }

  // The code and the unused parameters are fixed, whatever was entered.
  static void Constrain(double *p, int *fixed) {
    const int shape = PeakShapeOf(p[0]);
    p[0] = shape;
    fixed[0] = 1;
    for (int j = kShapeUsedParms[shape] + 1; j < P; ++j) {
      p[j] = 0;
      fixed[j] = 1;
    }
  }
};

}  // namespace

PELKO_DEFINE_MODEL(
    Cpeaks, PeaksTerm, "Peaks",
    "Formula : Sum(i=0,N-1) shape_i(x; a_i, b_i, c_i, d_i)\r\n"
    "Parameters : shape_i (always fixed), then by shape (unused ones fixed at 0):\r\n"
    "  0 Gauss, 1 Lorentz : area(>=0), centre, FWHM(>=0)\r\n"
    "  2 PseudoVoigt : area(>=0), centre, FWHM(>=0), eta(0<=eta<=1)\r\n"
    "  3 Voigt : area(>=0), centre, Gaussian FWHM(>=0), Lorentzian FWHM(>=0)\r\n"
    "  4 Constant : a;  5 Linear : a + b*x;  6 Quadratic : a + b*x + c*x^2\r\n"
    "  7 Exponential : a*exp(-x/tau) with a, tau\r\n")
