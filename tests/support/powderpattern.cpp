#include "tests/support/powderpattern.h"

#include <cmath>
#include <cstdint>

#include "pelko/pelkolib.h"

namespace {

struct PseudoVoigt {
  double area, centre, fwhm, eta;
};

// Three pairs closer than their widths; η at 0 or 1 on four peaks.
constexpr PseudoVoigt kPeaks[] = {
    {1500, 25.0, 0.30, 0.0}, {900, 25.2, 0.35, 0.4},  {3000, 31.2, 0.28, 1.0},
    {1200, 33.0, 0.40, 0.6}, {800, 33.25, 0.45, 0.3}, {2500, 41.0, 0.32, 0.8},
    {600, 47.9, 0.50, 0.0},  {1800, 48.2, 0.38, 1.0},
};
constexpr double kOffset = 1200, kSlope = -8;
constexpr int kPoints = 840;
constexpr double kFirstX = 20, kStepX = 0.05;

double Value(const PseudoVoigt &p, double x) {
  const double u = x - p.centre, g = 0.5 * p.fwhm;
  const double lorentz = g / (M_PI * (u * u + g * g));
  const double gauss = std::sqrt(4 * std::log(2.0) / M_PI) / p.fwhm *
                       std::exp(-4 * std::log(2.0) * u * u / (p.fwhm * p.fwhm));
  return p.area * (p.eta * lorentz + (1 - p.eta) * gauss);
}

// Standard normal deviates from a fixed seed (splitmix64, Box-Muller), the
// same on every platform.
class Normal {
 public:
  double Next() {
    const double u1 = (Bits() >> 11) * 0x1.0p-53, u2 = (Bits() >> 11) * 0x1.0p-53;
    return std::sqrt(-2 * std::log(1 - u1)) * std::cos(2 * M_PI * u2);
  }

 private:
  std::uint64_t state_ = 0x5eed;
  std::uint64_t Bits() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }
};

}  // namespace

PowderPattern MakePowderPattern() {
  PowderPattern s;
  Normal noise;
  for (int j = 0; j < kPoints; ++j) {
    const double x = kFirstX + kStepX * j;
    double y = kOffset + kSlope * x;
    for (const PseudoVoigt &p : kPeaks) y += Value(p, x);
    s.x.push_back(x);
    s.y.push_back(y + std::sqrt(y) * noise.Next());
  }
  // A start as a peak search gives it: centres off by a third of a width,
  // widths too large, areas too small, every η halfway.
  int k = 0;
  for (const PseudoVoigt &p : kPeaks) {
    const double shift = (k++ % 2 ? -0.3 : 0.3) * p.fwhm;
    s.start.insert(s.start.end(),
                   {double(kShapePseudoVoigt), 0.7 * p.area, p.centre + shift, 1.4 * p.fwhm, 0.5});
  }
  s.start.insert(s.start.end(), {double(kShapeLinear), 0.9 * kOffset, 0.9 * kSlope, 0, 0});
  return s;
}
