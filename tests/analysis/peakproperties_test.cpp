/*
 * Checks the peak properties computed from a term's parameters against the term's own curve as the
 * engine evaluates it. For each shape, the term evaluated at the reported centre must give the
 * reported height, the two half-height crossings found by scanning and bisection must lie one FWHM
 * apart, and a numerical integral over the whole line must give the area. Further tests pin down
 * exact closed forms, compare the Voigt width with an approximation, and check that the FWHM is
 * smooth enough for central differences. The last test requires that terms which are not peaks
 * yield no properties.
 */
#include "analysis/peakproperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "pelko/pelkolib.h"

namespace {

constexpr double pi = 3.141592653589793;

struct TermCase {
  const char *type;
  std::vector<double> p;
};

void PrintTo(const TermCase &c, std::ostream *os) {
  *os << c.type;
  for (double v : c.p) *os << ' ' << v;
}

// Each call uses a fresh library and evaluates term 0 on a copy, so the case's own values stay as
// given.
double TermValue(const TermCase &c, double x) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("term", c.type);
  std::vector<double> p = c.p;
  return fit->FuncTerm(x, 0, p.data());
}

// ∫ term dx over the whole line by x = centre + s·tan θ and the midpoint
// rule; a Poisson term, 0 below b − 1 and overflowing far out, from b − 1
// to where it is negligible.
double Integral(const TermCase &c, double centre, double s) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("term", c.type);
  std::vector<double> p = c.p;
  const bool poisson = c.type == std::string("Poisson");
  // The Poisson range starts at b − 1, taken from the third parameter, and runs to five widths
  // past the centre.
  const double lo = p[2] - 1, hi = centre + 5 * s;
  const int n = 200000;
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    if (poisson) {
      sum += fit->FuncTerm(lo + (k + 0.5) * (hi - lo) / n, 0, p.data()) * (hi - lo) / n;
    } else {
      // Midpoints keep t strictly inside (−π/2, π/2), so tan stays finite; dx = s / cos² t dt, and
      // t = ±π/4 maps to centre ± s.
      const double t = -pi / 2 + (k + 0.5) * pi / n, cs = std::cos(t);
      sum += fit->FuncTerm(centre + s * std::tan(t), 0, p.data()) * s / (cs * cs) * pi / n;
    }
  }
  return sum;
}

// Where the term falls to `level` going from x0 by steps of `step`: a scan,
// then bisection.
double Crossing(const TermCase &c, double x0, double level, double step) {
  // in stays above level and out at or below it; with a negative step the scan goes left.
  double in = x0, out = x0 + step;
  while (TermValue(c, out) > level) in = out, out += step;
  // 200 halvings take the bracket down to the limit of double precision, and in is returned as the
  // side still above level.
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (in + out);
    (TermValue(c, mid) > level ? in : out) = mid;
  }
  return in;
}

class PeakTerm : public ::testing::TestWithParam<TermCase> {};

// What the properties claim, checked on the term's own values.
TEST_P(PeakTerm, PropertiesDescribeTheCurve) {
  const TermCase &c = GetParam();
  const auto props = TermPeakProperties(c.type, c.p.data());
  ASSERT_TRUE(props);
  const double x0 = props->center, h = props->height, w = props->fwhm;
  ASSERT_GT(w, 0);
  EXPECT_NEAR(TermValue(c, x0), h, 1e-13 * std::fabs(h));
  // Steps of 1% of w find the crossing on each side; their distance must match w to a relative
  // 1e-9.
  EXPECT_NEAR(Crossing(c, x0, 0.5 * h, 0.01 * w) - Crossing(c, x0, 0.5 * h, -0.01 * w), w,
              1e-9 * w);
  for (double step : {-1e-4, 1e-4}) EXPECT_LT(TermValue(c, x0 + step * w), h) << step;
  // The integral uses the FWHM w as its scale s.
  EXPECT_NEAR(Integral(c, x0, w), props->area, 1e-7 * std::fabs(props->area));
}

// The Voigt cases include each width set to 0, and each width far larger than the other.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PeakTerm,
    ::testing::Values(TermCase{"Gauss", {2.5, 1.0, 0.7}}, TermCase{"Lognormal", {3.0, 0.5, 0.4}},
                      TermCase{"Lognormal", {1.0, 2.0, 1.1}}, TermCase{"Poisson", {2.0, 4.5, 1.0}},
                      TermCase{"Poisson", {1.0, 0.3, 0.0}}, TermCase{"Poisson", {5.0, 60.0, 2.5}},
                      TermCase{"Peaks", {kShapeGauss, 2.0, 3.0, 0.8, 0}},
                      TermCase{"Peaks", {kShapeLorentz, 2.0, 3.0, 0.8, 0}},
                      TermCase{"Peaks", {kShapePseudoVoigt, 2.0, 3.0, 0.8, 0.4}},
                      TermCase{"Peaks", {kShapeVoigt, 2.0, 3.0, 0.8, 0.5}},
                      TermCase{"Peaks", {kShapeVoigt, 2.0, 3.0, 0.1, 2.0}},
                      TermCase{"Peaks", {kShapeVoigt, 2.0, 3.0, 2.0, 0.01}},
                      TermCase{"Peaks", {kShapeVoigt, 2.0, 3.0, 0.0, 0.6}},
                      TermCase{"Peaks", {kShapeVoigt, 2.0, 3.0, 0.6, 0.0}}));

TEST(PeakProperties, ClosedFormsOfTheBuiltinPeaks) {
  const double gauss[] = {2.5, 1.0, 0.7};
  const auto g = TermPeakProperties("Gauss", gauss);
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->center, 1.0);
  // 2√(2 ln 2) · 0.7 ≈ 1.648 is the Gaussian FWHM for σ = 0.7; the area is the first parameter.
  EXPECT_DOUBLE_EQ(g->fwhm, 2 * std::sqrt(2 * std::log(2.0)) * 0.7);
  EXPECT_DOUBLE_EQ(g->area, 2.5);
  // A Gaussian with a negative σ is a dip of the same size.
  const double dip[] = {2.5, 1.0, -0.7};
  EXPECT_DOUBLE_EQ(TermPeakProperties("Gauss", dip)->area, -2.5);
  EXPECT_DOUBLE_EQ(TermPeakProperties("Gauss", dip)->height, -g->height);

  const double lognormal[] = {3.0, 0.5, 0.4};
  // The mode of a lognormal is exp(μ − σ²), here exp(0.5 − 0.4²) = exp(0.34).
  EXPECT_DOUBLE_EQ(TermPeakProperties("Lognormal", lognormal)->center, std::exp(0.5 - 0.16));
  EXPECT_DOUBLE_EQ(TermPeakProperties("Lognormal", lognormal)->area, 3.0);

  const double pv[] = {kShapePseudoVoigt, 2.0, 3.0, 0.8, 0.4};
  // A pseudo-Voigt's FWHM and area come straight from its parameters, hence the exact equality.
  EXPECT_EQ(TermPeakProperties("Peaks", pv)->fwhm, 0.8);
  EXPECT_EQ(TermPeakProperties("Peaks", pv)->area, 2.0);
}

// The Voigt FWHM against Olivero and Longbothum's approximation, good to 0.02%.
TEST(PeakProperties, VoigtWidthIsThatOfTheWholeProfile) {
  // The Gaussian width is held at 1 while the Lorentzian width runs from 0.05 to 20.
  for (double wl : {0.05, 0.3, 1.0, 3.0, 20.0}) {
    const double wg = 1.0;
    const double p[] = {kShapeVoigt, 1.0, 0.0, wg, wl};
    const double approx = 0.5346 * wl + std::sqrt(0.2166 * wl * wl + wg * wg);
    EXPECT_NEAR(TermPeakProperties("Peaks", p)->fwhm, approx, 3e-4 * approx) << wl;
  }
}

// Propagating errors differentiates the properties numerically: halving the
// step must not change a central difference beyond its truncation error.
TEST(PeakProperties, SmoothEnoughToDifferentiate) {
  const TermCase cases[] = {{"Peaks", {kShapeVoigt, 2.0, 3.0, 0.8, 0.5}},
                            {"Poisson", {2.0, 4.5, 1.0}}};
  for (const TermCase &c : cases) {
    for (size_t j = 0; j < c.p.size(); ++j) {
      // The shape code of a Peaks term is not a continuous parameter, so it is skipped.
      if (std::string(c.type) == "Peaks" && j == 0) continue;
      const auto slope = [&](double h) {
        std::vector<double> up = c.p, down = c.p;
        up[j] += h;
        down[j] -= h;
        return (TermPeakProperties(c.type, up.data())->fwhm -
                TermPeakProperties(c.type, down.data())->fwhm) /
               (2 * h);
      };
      // The absolute floor of 1e-6 takes over where a slope is near 0.
      EXPECT_NEAR(slope(1e-4), slope(5e-5), 1e-6 * std::max(1.0, std::fabs(slope(1e-4))))
          << c.type << " parameter " << j;
    }
  }
}

TEST(PeakProperties, NothingForTermsThatAreNoPeaks) {
  // Background shapes, zero or negative widths, and types without a peak form must all yield
  // nothing.
  const TermCase cases[] = {
      {"Peaks", {kShapeConstant, 1, 0, 0, 0}},
      {"Peaks", {kShapeLinear, 1, 2, 0, 0}},
      {"Peaks", {kShapeQuadratic, 1, 2, 3, 0}},
      {"Peaks", {kShapeExponential, 1, 2, 0, 0}},
      {"Peaks", {kShapeGauss, 1, 2, 0, 0}},
      {"Peaks", {kShapeVoigt, 1, 2, 0, 0}},
      {"Peaks", {kShapeLorentz, 1, 2, -1, 0}},
      {"Gauss", {1, 2, 0}},
      {"Lognormal", {1, 2, 0}},
      {"Poisson", {1, 0, 2}},
      {"Polynomial", {1}},
      {"Sin", {1, 2, 0.5}},
      {"Exponential", {1, -2}},
      {"Power", {1, 2}},
      {"Lorentz", {1, 2, 3}},
  };
  for (const TermCase &c : cases) EXPECT_FALSE(TermPeakProperties(c.type, c.p.data())) << c.type;
}

}  // namespace
