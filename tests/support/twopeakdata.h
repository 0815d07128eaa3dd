// A spectrum for the tests of Guess: two Gaussian peaks on a sloping line,
// with a little noise that every run repeats.
#pragma once

#include <vector>

struct SpectrumPeak {
  double area, centre, fwhm;
};

inline constexpr SpectrumPeak kSpectrumPeaks[] = {{120, 30, 4}, {80, 62, 6}};
inline constexpr double kSpectrumOffset = 5, kSpectrumSlope = 0.05;

struct SpectrumPoints {
  std::vector<double> x, y;
};

// 401 points over 0 … 100.
SpectrumPoints TwoPeakSpectrum();
