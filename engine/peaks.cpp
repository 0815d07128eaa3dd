// Peaks: each term is a peak or a background of the shape its first
// parameter names (kShape… in the engine header). Peak widths are full
// widths at half maximum and peak amplitudes are areas, so that terms of
// different shapes compare directly.
#include <cerf.h>

#include <cmath>
#include <complex>

#include "engine/modelloop.h"

namespace {

constexpr double fourLn2 = 2.772588722239781;        // 4·ln 2
constexpr double gaussNorm = 0.9394372786996513;     // √(4·ln 2/π): height × FWHM / area
constexpr double fwhmPerSigma = 2.3548200450309493;  // 2·√(2·ln 2)
constexpr double invPi = 0.3183098861837907;         // 1/π
constexpr double invSqrtPi = 0.5641895835477563;     // 1/√π

// Faddeeva's w(z) = exp(−z²)·erfc(−iz).
std::complex<double> Faddeeva(std::complex<double> z) {
  double _Complex c;
  __real__ c = z.real();
  __imag__ c = z.imag();
  const double _Complex w = w_of_z(c);
  return {__real__ w, __imag__ w};
}

// Faddeeva's w at z with Im z >= 0, and the two combinations the Voigt
// derivatives take: r = z·w − i/√π (w' = −2r) and q = (z·w)'. For large |z|
// both are small differences of large terms, which cancel to nothing in
// double; there they are summed from the asymptotic series of w,
// w ~ i/(√π·z)·Σ c_n/z^(2n), c_n = (2n − 1)!!/2^n, whose terms fall
// below the last bit within 20 or so for |z| >= 8 (where the direct forms
// lose at most four digits).
struct FaddeevaParts {
  std::complex<double> w, r, q;
  explicit FaddeevaParts(std::complex<double> z) : w(Faddeeva(z)) {
    const std::complex<double> iOverSqrtPi(0, invSqrtPi);
    if (std::norm(z) < 64) {
      r = z * w - iOverSqrtPi;
      q = (1.0 - 2.0 * z * z) * w + 2.0 * z * iOverSqrtPi;
      return;
    }
    const std::complex<double> inv = 1.0 / z, t = 0.5 * inv * inv;
    std::complex<double> power = 1, sumR = 0, sumQ = 0;
    double c = 1;
    for (int n = 1; n <= 40; ++n) {
      c *= 2 * n - 1;
      power *= t;
      const std::complex<double> term = c * power;
      sumR += term;
      sumQ += 2.0 * n * term;
      if (std::norm(term) < 1e-34 * std::norm(sumR)) break;
    }
    r = iOverSqrtPi * sumR;
    q = -iOverSqrtPi * sumQ * inv;
  }
};

// A unit-area Gaussian of FWHM w at offset u from its centre, and its
// derivatives by the centre and by w.
struct Gauss {
  double v, dc, dw;
  Gauss(double u, double w) {
    const double k = 1 / w, t = u * k;
    v = gaussNorm * k * std::exp(-fourLn2 * t * t);
    dc = v * 2 * fourLn2 * t * k;
    dw = v * (2 * fourLn2 * t * t - 1) * k;
  }
};

// A unit-area Lorentzian of FWHM w, and its derivatives by the centre and by w.
struct Lorentz {
  double v, dc, dw;
  Lorentz(double u, double w) {
    const double g = 0.5 * w, den = 1 / (u * u + g * g);
    v = invPi * g * den;
    dc = 2 * u * v * den;
    dw = 0.5 * invPi * (u * u - g * g) * den * den;
  }
};

// A unit-area Voigt profile: a Gaussian of FWHM wg convolved with a
// Lorentzian of FWHM wl; derivatives by the centre, wg and wl.
struct Voigt {
  double v, dc, dwg, dwl;
  Voigt(double u, double wg, double wl) {
    if (wg == 0) {  // the pure Lorentzian; the profile is even in wg
      const Lorentz l(u, wl);
      v = l.v;
      dc = l.dc;
      dwg = 0;
      dwl = l.dw;
      return;
    }
    const double sigma = wg / fwhmPerSigma, s2 = sigma * 1.4142135623730951;
    const double norm = 1 / (sigma * sqrtTwoPi);
    const FaddeevaParts f(std::complex<double>(u / s2, 0.5 * wl / s2));
    v = norm * f.w.real();
    dc = 2 * norm * f.r.real() / s2;
    dwl = norm * f.r.imag() / s2;
    dwg = -norm / sigma * f.q.real() / fwhmPerSigma;
  }
};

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
