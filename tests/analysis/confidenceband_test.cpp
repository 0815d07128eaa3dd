/*
 * Checks ConfidenceBand::Of, Quantile and At against values worked out separately. For a straight
 * line the check is the closed form built from LeastSquaresLine, and for two Gaussian terms with
 * one parameter fixed it is gᵀCg, with g from central differences and C from GetLMCovariance. It
 * also checks the cases where Of must give no band. Each test builds its own Cpelkolib registry
 * and fit, and where a band is expected it runs LMFit to kFitFinished first.
 */
#include "analysis/confidenceband.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/studentt.h"
#include "pelko/pelkolib.h"
#include "tests/support/straightline.h"

namespace {

// One line case: whether weights come from the error bars, and the range passed to SetRange.
struct LineCase {
  const char *name;
  bool weighted;
  double lo, hi;  // fit range
};

class LineBandTest : public ::testing::TestWithParam<LineCase> {};

// For a straight line fitted by least squares the variance of a + b·x is
// known in closed form from the covariance of a and b (LeastSquaresLine):
// var a + 2x·cov(a, b) + x²·var b over the points in use.
TEST_P(LineBandTest, MatchesTheClosedFormOfAStraightLine) {
  const LineCase &c = GetParam();
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("line", "Polynomial");
  fit->AddParm(0.5, 0);
  fit->AddParm(1.0, 0);
  const double ys[] = {1.1, 2.9, 5.3, 6.8, 9.4, 10.7, 13.5, 14.8, 17.2, 18.9, 21.4, 22.6};
  std::vector<double> xs, sigmas, yv;
  // Every point goes to the fit, but only those inside [lo, hi] go to the reference, so both use
  // the same points: the weightedRanged case keeps j = 2..9, eight points. Sigma cycles 0.2, 0.3,
  // 0.4, 0.5 by j % 4, so j = 5 gets bars 10.4 to 11.0.
  for (int j = 0; j < 12; ++j) {
    const double sigma = 0.2 + 0.1 * (j % 4);
    fit->AddData(j, ys[j], ys[j] - sigma, ys[j] + sigma);
    if (j < c.lo || j > c.hi) continue;
    xs.push_back(j);
    yv.push_back(ys[j]);
    // Unweighted cases give the reference a sigma of 1, which makes it plain least squares.
    sigmas.push_back(c.weighted ? sigma : 1.0);
  }
  fit->SetWeights(c.weighted ? kWeightsBars : kWeightsNone);
  fit->SetRange(c.lo, c.hi);
  ASSERT_EQ(fit->LMFit(), kFitFinished);

  const int n = static_cast<int>(xs.size());
  const LineSolution line = LeastSquaresLine(xs, yv, sigmas);
  std::optional<ConfidenceBand> band = ConfidenceBand::Of(*fit);
  ASSERT_TRUE(band);
  // Two-sided 95% with n − 2 degrees of freedom for the two free parameters: 6 for the ranged
  // case, 10 for the others.
  EXPECT_EQ(band->Quantile(), StudentTQuantile(0.975, n - 2));
  // The weighted mean of x, where the band is narrowest.
  const double middle = -line.covAB / line.varB;
  // −3 and 30 lie outside the data, so the band is also checked where it widens on extrapolation.
  for (double x : {-3.0, 0.0, 2.5, middle, 7.0, 11.0, 30.0}) {
    const ConfidenceBand::Point p = band->At(x);
    const double half =
        band->Quantile() * std::sqrt(line.varA + 2 * x * line.covAB + x * x * line.varB);
    // The absolute 1e-12 keeps the bound above zero where the line itself is near zero.
    EXPECT_NEAR(p.f, line.a + line.b * x, 1e-9 * std::fabs(line.a + line.b * x) + 1e-12) << x;
    EXPECT_NEAR(p.half, half, 1e-7 * half) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBandTest,
                         ::testing::Values(LineCase{"unweighted", false, -1, 20},
                                           LineCase{"weighted", true, -1, 20},
                                           LineCase{"weightedRanged", true, 2, 9}),
                         [](const auto &info) { return std::string(info.param.name); });

// Two Gaussian terms with one parameter fixed: the band's gradient from the
// model's derivatives agrees with central differences of the sum curve.
TEST(ConfidenceBand, AgreesWithFiniteDifferencesOfTheCurve) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("peaks", "Gauss");
  const double start[] = {1.0, 3.0, 0.8, 0.6, 6.0, 1.2};
  // Only index 4 is fixed, which is term 1's second parameter (k / 3 = 1, k % 3 = 1).
  for (int k = 0; k < 6; ++k) fit->AddParm(start[k], k == 4);
  for (int j = 0; j <= 60; ++j) {
    const double x = 0.15 * j;
    // The sine adds a repeatable disturbance of at most 0.03, so the fit ends with residuals that
    // are not zero.
    fit->AddData(x, fit->Func(x) + 0.03 * std::sin(7.3 * j));
  }
  ASSERT_EQ(fit->LMFit(), kFitFinished);
  std::optional<ConfidenceBand> band = ConfidenceBand::Of(*fit);
  ASSERT_TRUE(band);

  // The covariance covers free parameters only, so the gradient skips index 4.
  std::vector<int> free;
  for (int k = 0; k < 6; ++k)
    if (k != 4) free.push_back(k);
  for (double x : {0.5, 2.9, 4.4, 6.1, 8.0}) {
    std::vector<double> g;
    for (int k : free) {
      double v, grad;
      int fixed;
      fit->GetParm(k / 3, k % 3, &v, &grad, &fixed);
      // The step scales with |v| but never drops below 1e-6. Each parameter is restored before the
      // next one, so every difference sees the fitted values in all the others.
      const double h = 1e-6 * std::max(1.0, std::fabs(v));
      fit->UpdateParm(k / 3, k % 3, v + h, 0);
      const double up = fit->Func(x);
      fit->UpdateParm(k / 3, k % 3, v - h, 0);
      const double down = fit->Func(x);
      fit->UpdateParm(k / 3, k % 3, v, 0);
      g.push_back((up - down) / (2 * h));
    }
    double var = 0;
    for (size_t a = 0; a < free.size(); ++a) {
      for (size_t b = 0; b < free.size(); ++b) {
        double c = 0;
        // Parameters are addressed as (term, index) by k / 3 and k % 3, on both sides of the
        // covariance.
        ASSERT_TRUE(fit->GetLMCovariance(free[a] / 3, free[a] % 3, free[b] / 3, free[b] % 3, &c));
        var += g[a] * c * g[b];
      }
    }
    const ConfidenceBand::Point p = band->At(x);
    EXPECT_NEAR(p.half, band->Quantile() * std::sqrt(var), 1e-5 * p.half) << x;
    // The parameters were restored above, so Func gives the fitted curve that the band is centred
    // on.
    EXPECT_NEAR(p.f, fit->Func(x), 1e-14) << x;
  }
}

struct NoBandCase {
  const char *name;
  int points;
  bool allFixed;
};

class NoBandTest : public ::testing::TestWithParam<NoBandCase> {};

// No band in three cases: no points; two points for two free parameters, which leaves no degree of
// freedom; and every parameter fixed.
TEST_P(NoBandTest, ThereIsNoneWithoutACovariance) {
  const NoBandCase &c = GetParam();
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("line", "Polynomial");
  fit->AddParm(0.5, c.allFixed);
  fit->AddParm(1.0, c.allFixed);
  // The odd j are raised by 0.1, so the points do not lie exactly on a line.
  for (int j = 0; j < c.points; ++j) fit->AddData(j, 2.0 * j + 0.1 * (j % 2));
  EXPECT_FALSE(ConfidenceBand::Of(*fit));
}

INSTANTIATE_TEST_SUITE_P(Cases, NoBandTest,
                         ::testing::Values(NoBandCase{"noPoints", 0, false},
                                           NoBandCase{"asManyPointsAsParameters", 2, false},
                                           NoBandCase{"everyParameterFixed", 10, true}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
