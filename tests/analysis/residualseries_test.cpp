/*
 * Tests ResidualSeries, which fills in one residual per data point for the parameters handed to
 * it: the data minus the model, divided by the point's error when weighting is on. Points outside
 * the shown x interval, and weighted points whose bar gives no error, come back as NaN. The fit
 * range leaves the residuals unchanged.
 */
#include "analysis/residualseries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pelko/pelkolib.h"
#include "tests/support/nonfinite.h"

namespace {

struct ResidualCase {
  const char *name;
  bool weighted;
  double xlo, xhi;  // the points shown
  double lo, hi;    // the fit range, which does not change a residual
};

class ResidualSeriesTest : public ::testing::TestWithParam<ResidualCase> {};

// The line 1 + 2x through points off it by known amounts, with bars of
// half-widths 0.5, 1, 1.5, ... and point 4's bar empty.
TEST_P(ResidualSeriesTest, AreTheDistanceFromTheCurveOverSigmaWhenWeighted) {
  const ResidualCase &c = GetParam();
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("line", "Polynomial");
  fit->AddParm(1, 0);
  fit->AddParm(2, 0);
  const double off[] = {0.5, -1.0, 2.25, 0.0, -3.5, 4.0};
  for (int i = 0; i < 6; ++i) {
    const double y = 1 + 2 * i + off[i];
    // Point 4 gets a zero-width bar, which leaves it no error to weight by.
    const double half = i == 4 ? 0.0 : 0.5 * (i + 1);
    // The bars are passed as upper and lower y values, half a bar above and below y.
    fit->AddData(i, y, y + half, y - half);
  }
  fit->SetWeights(c.weighted ? kWeightsBars : kWeightsNone);
  fit->SetRange(c.lo, c.hi);
  std::vector<double> parms = {1, 2};
  std::vector<double> r;
  ResidualSeries(*fit, parms.data(), fit->GetnExp(), c.xlo, c.xhi, r);
  ASSERT_EQ(r.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    // The shown interval is closed, so with 1.5 to 4 the points 2, 3 and 4 are shown.
    const bool shown = c.xlo <= i && i <= c.xhi;
    const bool noBar = c.weighted && i == 4;
    if (!shown || noBar) {
      EXPECT_TRUE(std::isnan(r[i])) << i;
      continue;
    }
    // Weighted, point 2 gives 2.25 / 1.5 = 1.5.
    const double expected = c.weighted ? off[i] / (0.5 * (i + 1)) : off[i];
    EXPECT_DOUBLE_EQ(r[i], expected) << i;
  }
}

// weightedRanged keeps a fit range of 1 to 3, yet expects residuals for points outside it.
INSTANTIATE_TEST_SUITE_P(Cases, ResidualSeriesTest,
                         ::testing::Values(ResidualCase{"unweighted", false, -inf, inf, -inf, inf},
                                           ResidualCase{"weighted", true, -inf, inf, -inf, inf},
                                           ResidualCase{"weightedRanged", true, -inf, inf, 1, 3},
                                           ResidualCase{"shownPart", false, 1.5, 4, -inf, inf},
                                           ResidualCase{"weightedShownPart", true, 0, 2, 2, inf}),
                         [](const auto &info) { return std::string(info.param.name); });

// Counts: each residual over √y, over 1 below one count; no bar needed.
TEST(ResidualSeries, PoissonWeightsDivideByTheRootOfTheCount) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("counts", "Polynomial");
  fit->AddParm(3, 0);
  const double y[] = {0, 0.25, 1, 4, 9, 100};
  for (int i = 0; i < 6; ++i) fit->AddData(i, y[i]);
  ASSERT_TRUE(fit->SetWeights(kWeightsPoisson));
  std::vector<double> parms = {3};
  std::vector<double> r;
  ResidualSeries(*fit, parms.data(), 1, -inf, inf, r);
  ASSERT_EQ(r.size(), 6u);
  // y = 4 gives (4 − 3) / 2 = 0.5, and y = 0.25 gives (0.25 − 3) / 1.
  for (int i = 0; i < 6; ++i)
    EXPECT_DOUBLE_EQ(r[i], (y[i] - 3) / (y[i] < 1 ? 1 : std::sqrt(y[i]))) << i;
}

// The residuals are of the parameters given, not of the fit's own.
TEST(ResidualSeries, UsesTheParametersGiven) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("gauss", "Gauss");
  for (double p : {1.0, 0.0, 1.0, 0.5, 2.0, 0.5}) fit->AddParm(p, 0);
  for (int i = -3; i <= 3; ++i) fit->AddData(i, 0.25 * i);
  // These values differ from those stored with AddParm; there are two Gauss terms of three values
  // each, hence the count of 2.
  std::vector<double> parms = {2.0, 0.5, 0.8, 0.3, -1.0, 1.5};
  std::vector<double> r;
  ResidualSeries(*fit, parms.data(), 2, -inf, inf, r);
  for (int i = 0; i < 7; ++i) {
    const double x = i - 3;
    const double f = fit->FuncTerm(x, 0, parms.data()) + fit->FuncTerm(x, 1, parms.data() + 3);
    EXPECT_DOUBLE_EQ(r[i], 0.25 * x - f) << x;
  }
}

}  // namespace
