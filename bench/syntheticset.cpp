#include "bench/syntheticset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>

namespace {

// A number as the published files hold it: printed with `format`, read back.
double Printed(const char *format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return std::strtod(text, nullptr);
}

// a e^(-b x) summed in the order of the published generator; x = 1.2 i/n
// and y to five significant digits, as in NIST's Lanczos3.
CSyntheticSet Lanczos3(int n) {
  constexpr double p[] = {0.0951, 1.0, 0.8607, 3.0, 1.5576, 5.0};
  CSyntheticSet set;
  set.asPublished = true;
  for (int i = 0; i < n; ++i) {
    const double x = i * (1.2 / n);
    double y = 0;
    for (int k = 0; k < 3; ++k) y += p[2 * k] * std::exp(-p[2 * k + 1] * x);
    set.x.push_back(Printed("%.10g", x));
    set.y.push_back(Printed("%.4e", y));
  }
  return set;
}

// Three area-form Gaussians on x = 10 i/n with noise of 1 % of the highest
// point. The published noise came from numpy's generator; this one is a
// 64-bit Mersenne twister through Box-Muller, the same on every platform.
CSyntheticSet Gauss3(int n) {
  constexpr double p[] = {3.0, 3.0, 0.6, 5.0, 5.0, 0.9, 2.0, 7.0, 0.5};
  const double rootTwoPi = std::sqrt(2 * std::numbers::pi);
  CSyntheticSet set;
  for (int i = 0; i < n; ++i) {
    const double x = i * (10.0 / n);
    double y = 0;
    for (int k = 0; k < 3; ++k) {
      const double f = p[3 * k], mu = p[3 * k + 1], s = p[3 * k + 2];
      y += f / (rootTwoPi * s) * std::exp(-(x - mu) * (x - mu) / (2 * s * s));
    }
    set.x.push_back(x);
    set.y.push_back(y);
  }
  const double sd = 0.01 * *std::max_element(set.y.begin(), set.y.end());
  std::mt19937_64 bits(20240611 + n);
  const auto uniform = [&bits] { return ((bits() >> 11) + 1) * 0x1.0p-53; };  // (0, 1]
  for (double &y : set.y)
    y += sd * std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::numbers::pi * uniform());
  return set;
}

}  // namespace

CSyntheticSet MakeSyntheticSet(const std::string &model, int n) {
  if (model == "exp3") return Lanczos3(n);
  if (model == "gauss3area") return Gauss3(n);
  return {};
}
