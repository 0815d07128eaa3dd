/*
 * Builds 401 points at x = 0, 0.25, …, 100, each the sloping line plus index-based noise of at
 * most 0.1 plus every peak as a Gaussian of the given area.
 */
#include "tests/support/twopeakdata.h"

#include <cmath>

namespace {

double Gaussian(const SpectrumPeak &p, double x) {
  // FWHM to σ: FWHM 4 gives σ ≈ 1.70.
  const double sigma = p.fwhm / (2 * std::sqrt(2 * std::log(2.0)));
  const double u = (x - p.centre) / sigma;
  return p.area / (sigma * std::sqrt(2 * M_PI)) * std::exp(-0.5 * u * u);
}

// Spread evenly over [−amplitude, amplitude] by a hash of the index.
double Noise(int j, double amplitude) {
  const double h = std::sin(j * 12.9898 + 78.233) * 43758.5453;
  return amplitude * 2 * (h - std::floor(h) - 0.5);
}

}  // namespace

SpectrumPoints TwoPeakSpectrum() {
  SpectrumPoints s;
  for (int j = 0; j <= 400; ++j) {
    const double x = 0.25 * j;
    double y = kSpectrumOffset + kSpectrumSlope * x + Noise(j, 0.1);
    for (const SpectrumPeak &p : kSpectrumPeaks) y += Gaussian(p, x);
    s.x.push_back(x);
    s.y.push_back(y);
  }
  return s;
}
