/*
 * Checks DerivedQuantities on a two-term Gauss fit weighted by its bars. The values and errors of
 * each term's center, height, fwhm and area are compared with the delta method worked by hand from
 * GetLMCovariance. Further tests check that a fixed σ gives the fwhm a zero error, that moving a
 * parameter after CalcErrors makes every error NaN, and that Polynomial and Sin give no
 * quantities.
 */
#include "analysis/derivedquantities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pelko/pelkolib.h"

namespace {

constexpr double sqrtTwoPi = 2.5066282746310002;

// Two Gaussians fitted to disturbed data, weighted by their bars: the
// errors of their height, FWHM and area by the delta method written out for
// the Gaussian's formulas (height f/(σ√2π), FWHM 2√(2 ln 2)σ, area f).
class GaussDerivedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fit = lib.AddFit("gauss", "Gauss");
    for (double p : {4.0, 3.0, 0.7, 2.5, 6.0, 1.1}) fit->AddParm(p, 0);
    for (int j = 0; j < 200; ++j) {
      const double x = 0.05 * j, y = fit->Func(x) + 0.03 * std::sin(13.7 * j);
      // Bar half-widths cycle 0.02, 0.04, 0.06 by j % 3.
      fit->AddData(x, y, y - 0.02 * (1 + j % 3), y + 0.02 * (1 + j % 3));
    }
    fit->SetWeights(kWeightsBars);
    ASSERT_EQ(fit->LMFit(), kFitFinished);
  }

  // Covariance of parameters a and b within term t; a return of 1 is expected.
  double Cov(int t, int a, int b) {
    double c = 0;
    EXPECT_EQ(fit->GetLMCovariance(t, a, t, b, &c), 1);
    return c;
  }

  Cpelkolib lib;
  Cfit *fit = nullptr;
};

TEST_F(GaussDerivedTest, ErrorsMatchTheDeltaMethodByHand) {
  const std::vector<DerivedQuantity> d = DerivedQuantities(*fit);
  ASSERT_EQ(d.size(), 8u);
  for (int t = 0; t < 2; ++t) {
    const double f = fit->parm[3 * t], mu = fit->parm[3 * t + 1], s = fit->parm[3 * t + 2];
    // The height f/(σ√2π) depends on f and σ only, so its variance needs the (0,0), (0,2) and
    // (2,2) covariances.
    const double dhf = 1 / (s * sqrtTwoPi), dhs = -f / (s * s * sqrtTwoPi);
    const double varHeight =
        dhf * dhf * Cov(t, 0, 0) + 2 * dhf * dhs * Cov(t, 0, 2) + dhs * dhs * Cov(t, 2, 2);
    // k ≈ 2.3548, the ratio of FWHM to σ.
    const double k = 2 * std::sqrt(2 * std::log(2.0));
    struct Want {
      const char *name;
      double value, error;
    } want[] = {{"center", mu, std::sqrt(Cov(t, 1, 1))},
                {"height", f / (s * sqrtTwoPi), std::sqrt(varHeight)},
                {"fwhm", k * s, k * std::sqrt(Cov(t, 2, 2))},
                {"area", f, std::sqrt(Cov(t, 0, 0))}};
    for (int q = 0; q < 4; ++q) {
      // Term t's four quantities sit at 4t to 4t+3.
      const DerivedQuantity &got = d[4 * t + q];
      EXPECT_EQ(got.term, t);
      EXPECT_EQ(std::string(got.name), want[q].name);
      EXPECT_NEAR(got.value, want[q].value, 1e-12 * std::fabs(want[q].value));
      EXPECT_NEAR(got.stderr_, want[q].error, 1e-6 * want[q].error) << want[q].name;
    }
  }
}

TEST_F(GaussDerivedTest, AFixedWidthHasNoErrorToPassOnAndNoRunNoErrorsAtAll) {
  // Fixes term 0's σ and recomputes the errors from the same parameters without a new fit.
  fit->fix[2] = 1;
  ASSERT_EQ(fit->CalcErrors(), kLMErrorsAvailable);
  std::vector<DerivedQuantity> d = DerivedQuantities(*fit);
  ASSERT_EQ(d.size(), 8u);
  // d[2] is term 0's fwhm and d[6] is term 1's, whose σ is still free.
  EXPECT_EQ(d[2].stderr_, 0) << "fwhm of a term with fixed σ";
  EXPECT_GT(d[6].stderr_, 0);
  fit->parm[0] += 0.01;  // the errors belong to another point now
  d = DerivedQuantities(*fit);
  for (const DerivedQuantity &q : d) EXPECT_TRUE(std::isnan(q.stderr_)) << q.name;
}

TEST(DerivedQuantities, NoneForTermsThatAreNoPeaks) {
  for (const char *type : {"Polynomial", "Sin"}) {
    Cpelkolib lib;
    Cfit *fit = lib.AddFit("f", type);
    // Two terms' worth of parameters, each with a distinct value.
    for (int k = 0; k < 2 * fit->GetnParm(); ++k) fit->AddParm(1 + k, 0);
    for (int j = 0; j < 20; ++j) fit->AddData(j, std::cos(j));
    fit->CalcErrors();
    EXPECT_TRUE(DerivedQuantities(*fit).empty()) << type;
  }
}

}  // namespace
