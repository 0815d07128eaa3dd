/*
 * Compares Statistics with chi², reduced chi², R², AIC and BIC recomputed from their definitions.
 * These are taken at the starting parameters, since no fit is run, over the points within the
 * range. Separate checks cover the NaN results when there are no degrees of freedom, all y are
 * equal, or no point is in use.
 */
#include "analysis/fitstatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "pelko/pelkolib.h"
#include "tests/support/nonfinite.h"

namespace {

// A case fixes weighting, range and whether the slope is fixed, which leaves one free parameter.
struct StatCase {
  const char *name;
  bool weighted;
  double lo, hi;
  bool fixSlope;
};

class FitStatisticsTest : public ::testing::TestWithParam<StatCase> {};

// A straight line off the data, so that every sum is far from zero; the
// statistics written out from their definitions over the points in use.
TEST_P(FitStatisticsTest, FollowTheirDefinitionsOverThePointsInUse) {
  const StatCase &c = GetParam();
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("line", "Polynomial");
  fit->AddParm(0.3, 0);
  fit->AddParm(1.9, c.fixSlope);
  const double ys[] = {0.2, 2.3, 3.8, 6.4, 7.7, 10.6, 11.8, 14.1, 16.3, 17.6};
  for (int j = 0; j < 10; ++j) {
    // Sigma grows from 0.1 at j = 0 to 0.55 at j = 9, so weighting changes the result.
    const double sigma = 0.1 + 0.05 * j;
    fit->AddData(j, ys[j], ys[j] - sigma, ys[j] + sigma);
  }
  fit->SetWeights(c.weighted ? kWeightsBars : kWeightsNone);
  fit->SetRange(c.lo, c.hi);

  int n = 0;
  double chi2 = 0, rss = 0, sum = 0;
  for (int j = 0; j < 10; ++j) {
    if (j < c.lo || j > c.hi) continue;
    const double r = ys[j] - (0.3 + 1.9 * j), sigma = 0.1 + 0.05 * j;
    ++n;
    // Only chi² is weighted; R² uses the unweighted rss.
    chi2 += c.weighted ? r * r / (sigma * sigma) : r * r;
    rss += r * r;
    sum += ys[j];
  }
  double sst = 0;
  for (int j = 0; j < 10; ++j)
    if (j >= c.lo && j <= c.hi) sst += std::pow(ys[j] - sum / n, 2);
  const int p = c.fixSlope ? 1 : 2;

  const FitStatistics s = Statistics(*fit);
  EXPECT_EQ(s.points, n);
  EXPECT_EQ(s.free, p);
  EXPECT_EQ(s.dof, n - p);
  EXPECT_NEAR(s.chi2, chi2, 1e-12 * chi2);
  EXPECT_NEAR(s.redchi, chi2 / (n - p), 1e-12 * chi2);
  EXPECT_NEAR(s.r2, 1 - rss / sst, 1e-12);
  // AIC and BIC take chi²/n in the weighted cases too.
  EXPECT_NEAR(s.aic, n * std::log(chi2 / n) + 2 * p, 1e-10);
  EXPECT_NEAR(s.bic, n * std::log(chi2 / n) + std::log(n) * p, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitStatisticsTest,
                         ::testing::Values(StatCase{"plain", false, -inf, inf, false},
                                           StatCase{"weighted", true, -inf, inf, false},
                                           StatCase{"ranged", false, 2, 7.5, false},
                                           StatCase{"weightedRangedFixed", true, -inf, 5, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FitStatistics, SayNotANumberWhereTheyHaveNone) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("line", "Polynomial");
  fit->AddParm(1, 0);
  fit->AddParm(0, 0);
  // Two points for two free parameters leave zero degrees of freedom, and equal y make SST zero.
  fit->AddData(0, 4);
  fit->AddData(1, 4);
  FitStatistics s = Statistics(*fit);
  EXPECT_EQ(s.dof, 0);
  EXPECT_TRUE(std::isnan(s.redchi)) << "no degree of freedom";
  EXPECT_TRUE(std::isnan(s.r2)) << "every y alike";
  EXPECT_TRUE(std::isnan(s.aic)) << "no degree of freedom";
  EXPECT_TRUE(std::isnan(s.bic));
  // After this call the test expects one degree of freedom, with only one parameter still counted
  // as free.
  fit->UpdateParm(1, 0, 0, 1);
  s = Statistics(*fit);
  EXPECT_EQ(s.dof, 1);
  EXPECT_TRUE(std::isfinite(s.aic));
  EXPECT_TRUE(std::isfinite(s.bic));
  // Both points have x outside [5, 6], so none is in use and chi² sums to 0.
  fit->SetRange(5, 6);
  s = Statistics(*fit);
  EXPECT_EQ(s.points, 0);
  EXPECT_EQ(s.chi2, 0);
  EXPECT_TRUE(std::isnan(s.aic)) << "no point in use";
  EXPECT_TRUE(std::isnan(s.bic));
}

}  // namespace
