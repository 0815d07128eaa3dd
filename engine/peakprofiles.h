// The unit-area peak profiles that the Peaks shapes and the peak functions
// of formulas share, each with its derivatives. Internal to the engine.
#pragma once

#include <cmath>
#include <complex>

#include "engine/modelloop.h"

inline constexpr double fourLn2 = 2.772588722239781;     // 4·ln 2
inline constexpr double gaussNorm = 0.9394372786996513;  // √(4·ln 2/π): height × FWHM / area
inline constexpr double fwhmPerSigma = 2.3548200450309493;  // 2·√(2·ln 2)
inline constexpr double invPi = 0.3183098861837907;         // 1/π
inline constexpr double invSqrtPi = 0.5641895835477563;     // 1/√π

// Faddeeva's w(z) = exp(−z²)·erfc(−iz).
std::complex<double> Faddeeva(std::complex<double> z);

// Faddeeva's w at z with Im z >= 0, and the two combinations the Voigt
// derivatives take: r = z·w − i/√π (w' = −2r) and q = (z·w)'. For large |z|
// both are small differences of large terms, which cancel to nothing in
// double; there they are summed from the asymptotic series of w,
// w ~ i/(√π·z)·Σ c_n/z^(2n), c_n = (2n − 1)!!/2^n, whose terms fall
// below the last bit within 20 or so for |z| >= 8 (where the direct forms
// lose at most four digits).
struct FaddeevaParts {
  std::complex<double> w, r, q;
  explicit FaddeevaParts(std::complex<double> z);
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
