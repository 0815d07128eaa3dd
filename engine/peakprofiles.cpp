/*
 * Evaluates w through libcerf's C complex interface. FaddeevaParts takes r and q directly from w
 * when |z| < 8; otherwise it uses the asymptotic series, which stops after 40 terms or once a term
 * is below 1e-17 of the sum.
 */
#include "engine/peakprofiles.h"

#include <cerf.h>

// Faddeeva's w(z) = exp(−z²)·erfc(−iz).
std::complex<double> Faddeeva(std::complex<double> z) {
  double _Complex c;
  __real__ c = z.real();
  __imag__ c = z.imag();
  const double _Complex w = w_of_z(c);
  return {__real__ w, __imag__ w};
}

FaddeevaParts::FaddeevaParts(std::complex<double> z) : w(Faddeeva(z)) {
  const std::complex<double> iOverSqrtPi(0, invSqrtPi);
  if (std::norm(z) < 64) {
    r = z * w - iOverSqrtPi;
    q = (1.0 - 2.0 * z * z) * w + 2.0 * z * iOverSqrtPi;
    return;
  }
  const std::complex<double> inv = 1.0 / z, t = 0.5 * inv * inv;
  std::complex<double> power = 1, sumR = 0, sumQ = 0;
  double c = 1;
  // c collects (2n−1)!! and power collects (1/(2z²))^n, so each term is c_n/z^(2n).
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
