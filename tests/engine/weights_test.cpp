// Weights from error bars and the fit range: the sums over the points in
// use, the runs that minimise them, their uncertainties, and the refusal of
// a weighted run on points without an error bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/parallel.h"
#include "pelko/pelkolib.h"
#include "tests/engine/virtualgauss.h"
#include "tests/support/nonfinite.h"
#include "tests/support/straightline.h"
#include "tests/support/threegaussians.h"

namespace {

// Expected values worked out by hand: `error` is the sum of squared residuals, `grad` holds one
// slot for each parameter of each term, and `correlation` is Pearson's r between y and the model
// over the points in use.
struct Sums {
  double error = 0;
  std::vector<double> grad;
  double correlation = 0;
};

// The sums written out over the points in use (x within [lo, hi]): each
// residual divided by σ when weighted; per chunk of 8192 of these points a
// sum from zero in data order, the chunks added in order; below 32768
// points one sum.
Sums UsedSums(Cfit &fit, bool weighted, double lo, double hi) {
  // Indices of the points in use. The range is closed at both ends, and an x that is not a number
  // fails both comparisons, so such a point is never in use here.
  std::vector<int> used;
  for (int j = 0; j < fit.nData; ++j)
    if (lo <= fit.x[j] && fit.x[j] <= hi) used.push_back(j);
  // `n` counts every parameter slot of every term. Three terms of three parameters give 9, the
  // nine `dparm` slots the tests compare.
  const int points = static_cast<int>(used.size()), n = fit.nExp * fit.nParm;
  // Below 32768 points in use there is a single chunk holding them all; from there on, chunks of
  // 8192. For example, 80001 points in use give nine chunks of 8192 and a tenth of 6273.
  const int size = points < 32768 ? points : 8192;
  // The model value at point j is the sum of `FuncTerm` over the terms, each term reading its own
  // `nParm` slice of `parm`.
  const auto model = [&fit](int j) {
    double f = 0;
    for (int i = 0; i < fit.nExp; ++i) f += fit.FuncTerm(fit.x[j], i, fit.parm + i * fit.nParm);
    return f;
  };
  Sums total;
  total.grad.assign(n, 0.0);
  std::vector<double> d(n);
  // Each chunk is summed from zero and then added to the total, in data order. The tests compare
  // with `EXPECT_EQ`, so the rounding of the library's sums must follow the same order to the last
  // bit.
  for (int begin = 0; begin < points; begin += size) {
    double error = 0;
    std::vector<double> grad(n, 0.0);
    for (int u = begin; u < std::min(points, begin + size); ++u) {
      const int j = used[u];
      // σ is half the distance between the bar's ends, taken as an absolute value, so ends given
      // in either order give the same σ.
      const double sigma = std::fabs(fit.e2[j] - fit.e1[j]) / 2;
      double r = fit.y[j] - model(j);
      // The gradient of r² is −2r·∂f/∂p. Weighted, the error term is (r/σ)², whose gradient is
      // −2r·∂f/∂p/σ². That is why `r2` is divided by σ² while `r` is divided only by σ.
      double r2 = 2.0 * r;
      if (weighted) {
        r /= sigma;
        r2 /= sigma * sigma;
      }
      error += r * r;
      // `d` is filled term by term, each term writing its derivatives into its own slice.
      for (int i = 0; i < fit.nExp; ++i)
        fit.DFuncTerm(fit.x[j], i, fit.parm + i * fit.nParm, d.data() + i * fit.nParm);
      for (int k = 0; k < n; ++k) grad[k] -= r2 * d[k];
    }
    total.error += error;
    for (int k = 0; k < n; ++k) total.grad[k] += grad[k];
  }
  // The correlation uses all points in use in one pass, unchunked and unweighted even when weights
  // are set. It is compared only to 1e-12.
  double sy = 0, sf = 0;
  for (int j : used) {
    sy += fit.y[j];
    sf += model(j);
  }
  double syy = 0, sff = 0, syf = 0;
  for (int j : used) {
    const double dy = fit.y[j] - sy / points, df = model(j) - sf / points;
    syy += dy * dy;
    sff += df * df;
    syf += dy * df;
  }
  // If every y, or every model value, is equal, then `syy` or `sff` is zero and the result is not
  // a number.
  total.correlation = syf / std::sqrt(syy * sff);
  return total;
}

// One case of the sums test: its data size, whether weights come from error bars, and the closed
// range [lo, hi].
struct SumCase {
  const char *name;
  int points;
  bool weighted;
  double lo, hi;
};

class WeightedSumsTest : public ::testing::TestWithParam<SumCase> {};

// With weights and range set, `Error` and `DError` must equal the hand sums exactly, and
// `Correlation` must come within 1e-12.
TEST_P(WeightedSumsTest, ErrorAndGradientRunOverThePointsInUseInTheFixedSplit) {
  const SumCase &c = GetParam();
  auto fit = ThreeGaussians(c.points, true);
  // Both setters return 1 when the setting is taken; a refusal would make the comparison
  // meaningless.
  ASSERT_EQ(fit->SetWeights(c.weighted ? kWeightsBars : kWeightsNone), 1);
  ASSERT_EQ(fit->SetRange(c.lo, c.hi), 1);
  const Sums want = UsedSums(*fit, c.weighted, c.lo, c.hi);
  EXPECT_EQ(fit->Error(), want.error);
  // `DError` leaves its result in `dparm`, nine slots for three terms of three parameters.
  fit->DError();
  for (int k = 0; k < 9; ++k) EXPECT_EQ(fit->dparm[k], want.grad[k]) << "slot " << k;
  EXPECT_NEAR(fit->Correlation(), want.correlation, 1e-12);
}

// The 1000-point cases stay under the 32768 threshold and give one sum. The 80001-point cases
// split into chunks of 8192. The names of the ranged cases tell on which side of the threshold
// their points in use fall.
INSTANTIATE_TEST_SUITE_P(Cases, WeightedSumsTest,
                         ::testing::Values(SumCase{"weighted", 1000, true, -inf, inf},
                                           SumCase{"ranged", 1000, false, 2.5, 6.25},
                                           SumCase{"weightedRanged", 1000, true, 2.5, inf},
                                           SumCase{"weightedSplit", 80001, true, -inf, inf},
                                           SumCase{"rangedSplit", 80001, false, -inf, 6.0},
                                           SumCase{"rangedBelowTheSplit", 40001, false, 0, 4.0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Off, and a range that holds every point, run the very loops of a fit that
// never had either: the same numbers to the last bit, for the sums and for
// whole runs, in one piece and split.
class NeutralSettingsTest : public ::testing::TestWithParam<int> {};

// `toggled` sets weights and a range, then puts both back to neutral. `wide` has a range holding
// every point. Each must give the same bits as `plain`, which never had either setting.
TEST_P(NeutralSettingsTest, KeepEveryResultBitForBit) {
  auto plain = ThreeGaussians(GetParam(), true);
  auto toggled = ThreeGaussians(GetParam(), true);
  toggled->SetWeights(kWeightsBars);
  toggled->SetRange(1, 2);
  toggled->SetWeights(kWeightsNone);
  toggled->SetRange(-inf, inf);
  auto wide = ThreeGaussians(GetParam(), true);
  wide->SetRange(-1, 11);
  // `plain->DError` runs again in each pass, so each comparison reads a freshly written `dparm`.
  for (Cfit *fit : {toggled.get(), wide.get()}) {
    EXPECT_EQ(fit->Error(), plain->Error());
    EXPECT_EQ(fit->Correlation(), plain->Correlation());
    fit->DError();
    plain->DError();
    for (int k = 0; k < 9; ++k) EXPECT_EQ(fit->dparm[k], plain->dparm[k]);
  }
  // The LM runs get fresh copies, because `plain` and `wide` will already have been moved by their
  // CG runs.
  auto lmPlain = ThreeGaussians(GetParam(), true);
  auto lmWide = ThreeGaussians(GetParam(), true);
  lmWide->SetRange(-1, 11);
  for (Cfit *fit : {lmPlain.get(), lmWide.get(), plain.get(), wide.get()}) fit->SetLMParm(5, 1e-10);
  for (Cfit *fit : {plain.get(), wide.get()}) fit->SetCGParm(0.1, 1e-2);
  // Both the return codes and, below, every final parameter must match exactly.
  EXPECT_EQ(plain->CGFit(), wide->CGFit());
  EXPECT_EQ(lmPlain->LMFit(), lmWide->LMFit());
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(wide->parm[k], plain->parm[k]) << "CG, slot " << k;
    EXPECT_EQ(lmWide->parm[k], lmPlain->parm[k]) << "LM, slot " << k;
  }
}

// 1000 points give one sum; 40001 points exceed 32768 and are summed in chunks.
INSTANTIATE_TEST_SUITE_P(Points, NeutralSettingsTest, ::testing::Values(1000, 40001));

// Defaults: no weights and an open range. An open range counts even a point whose x is not a
// number. A range end that is not a number is stored as open, and the upper end 4.5 is inclusive.
// An index outside the data counts as not used.
TEST(WeightsAndRange, NeitherAppliesUntilSet) {
  auto fit = ThreeGaussians(10, true);
  double lo = 0, hi = 0;
  fit->GetRange(&lo, &hi);
  EXPECT_EQ(fit->GetWeights(), kWeightsNone);
  EXPECT_EQ(lo, -inf);
  EXPECT_EQ(hi, inf);
  EXPECT_EQ(fit->GetnUsed(), 10);
  fit->AddData(std::nan(""), 1);
  EXPECT_EQ(fit->GetnUsed(), 11) << "without a range every point counts";
  EXPECT_EQ(fit->IsUsed(10), 1);
  fit->SetRange(std::nan(""), 4.5);
  fit->GetRange(&lo, &hi);
  EXPECT_EQ(lo, -inf) << "an end that is not a number is open";
  EXPECT_EQ(hi, 4.5);
  EXPECT_EQ(fit->GetnUsed(), 5);
  EXPECT_EQ(fit->IsUsed(4), 1);
  EXPECT_EQ(fit->IsUsed(5), 0);
  EXPECT_EQ(fit->IsUsed(10), 0) << "x not a number lies in no range";
  EXPECT_EQ(fit->IsUsed(-1), 0);
  // Points added later follow the range.
  fit->AddData(4.5, 0);
  // The point at exactly 4.5 lies in range and the one at 4.6 does not, so the count rises by one,
  // from 5 to 6.
  fit->AddData(4.6, 0);
  EXPECT_EQ(fit->GetnUsed(), 6);
  // Clearing the data leaves no point in use.
  fit->ClearData();
  EXPECT_EQ(fit->GetnUsed(), 0);
}

// Points added in one step by AddPoints (as a document loads them) follow
// the weights and range already set, as points added one by one do.
TEST(WeightsAndRange, PointsAddedInOneStepFollowTheSettings) {
  // Each case sets weights and range before any point is added.
  const struct {
    const char *name;
    int weights;
    double lo, hi;
  } cases[] = {{"range", kWeightsNone, 2, 8},
               {"weights", kWeightsBars, -inf, inf},
               {"both", kWeightsBars, 2, 8},
               {"neither", kWeightsNone, -inf, inf}};
  const auto source = ThreeGaussians(200, true);
  std::vector<double> points;
  for (int j = 0; j < source->nData; ++j) {
    // Some points without a bar, so that the count of those is checked too.
    const double e2 = j % 7 ? source->e2[j] : source->e1[j];
    // Four numbers per point, in the order x, y, e1, e2, the layout that `AddPoints` reads.
    points.insert(points.end(), {source->x[j], source->y[j], source->e1[j], e2});
  }
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    auto byOne = ThreeGaussians(0, true), inBlocks = ThreeGaussians(0, true);
    for (Cfit *f : {byOne.get(), inBlocks.get()}) {
      ASSERT_EQ(f->SetWeights(c.weights), 1);
      ASSERT_EQ(f->SetRange(c.lo, c.hi), 1);
    }
    for (size_t k = 0; k < points.size(); k += 4)
      byOne->AddData(points[k], points[k + 1], points[k + 2], points[k + 3]);
    const int n = source->nData;
    // Two blocks: n/2 points, then the rest. The second pointer skips four values for each point
    // already added, so 200 points go in as 100 and 100.
    ASSERT_EQ(inBlocks->AddPoints(points.data(), n / 2), 1);
    ASSERT_EQ(inBlocks->AddPoints(points.data() + 4 * (n / 2), n - n / 2), 1);
    // This guards the equalities below against passing with nothing in use.
    EXPECT_GT(byOne->GetnUsed(), 0);
    EXPECT_EQ(inBlocks->GetnUsed(), byOne->GetnUsed());
    EXPECT_EQ(inBlocks->GetnNoBar(), byOne->GetnNoBar());
    EXPECT_EQ(inBlocks->Error(), byOne->Error());
  }
}

// A straight line fitted with weights has the closed-form answer of
// weighted least squares (LeastSquaresLine).
class WeightedLineTest : public ::testing::Test {
 protected:
  // A two-coefficient polynomial: `parm[0]` is the offset and `parm[1]` the slope, as the error
  // test below uses them.
  void SetUp() override {
    fit = lib.AddFit("line", "Polynomial");
    fit->AddParm(0, 0);
    fit->AddParm(0, 0);
    // Scatter that the weights pull towards the precise points.
    const double ys[] = {1.1, 2.9, 5.3, 6.8, 9.4, 10.7, 13.5, 14.6};
    const double sigmas[] = {0.1, 0.5, 0.2, 1.0, 0.1, 0.4, 2.0, 0.3};
    // Odd points get the bar y ± σ. Even points get ends y + 3σ and y + σ, both above y, listed
    // high first. Both forms have width 2σ, so the weight does not depend on where y sits inside
    // the bar or on the order of the ends.
    for (int j = 0; j < 8; ++j) {
      x.push_back(j);
      y.push_back(ys[j]);
      sigma.push_back(sigmas[j]);
      // The bar's ends in either order.
      if (j % 2)
        fit->AddData(j, ys[j], ys[j] - sigmas[j], ys[j] + sigmas[j]);
      else
        fit->AddData(j, ys[j], ys[j] + 3 * sigmas[j], ys[j] + sigmas[j]);
    }
    // Weights are set after every point has a bar of nonzero width.
    fit->SetWeights(kWeightsBars);
  }

  // Parameters are checked to a relative tolerance chosen by each test, chi² to 1e-12, and the
  // uncertainties, covariance and correlation to 1e-9.
  void ExpectClosedForm(double tolerance) {
    const LineSolution want = LeastSquaresLine(x, y, sigma);
    EXPECT_NEAR(fit->parm[0], want.a, tolerance * std::fabs(want.a));
    EXPECT_NEAR(fit->parm[1], want.b, tolerance * std::fabs(want.b));
    EXPECT_NEAR(fit->Error(), want.chi2, 1e-12 * want.chi2);
    double ea = 0, eb = 0, cov = 0, r = 0;
    // Each getter returns 1 only when uncertainties are available.
    ASSERT_EQ(fit->GetLMError(0, 0, &ea), 1);
    ASSERT_EQ(fit->GetLMError(1, 0, &eb), 1);
    ASSERT_EQ(fit->GetLMCovariance(0, 0, 1, 0, &cov), 1);
    ASSERT_EQ(fit->GetLMCorrelation(0, 0, 1, 0, &r), 1);
    EXPECT_NEAR(ea, std::sqrt(want.varA), 1e-9 * std::sqrt(want.varA));
    EXPECT_NEAR(eb, std::sqrt(want.varB), 1e-9 * std::sqrt(want.varB));
    EXPECT_NEAR(cov, want.covAB, 1e-9 * std::fabs(want.covAB));
    // The correlation of the two estimates is their covariance over the product of their standard
    // errors.
    EXPECT_NEAR(r, want.covAB / std::sqrt(want.varA * want.varB), 1e-9);
  }

  Cpelkolib lib;
  Cfit *fit = nullptr;
  std::vector<double> x, y, sigma;
};

TEST_F(WeightedLineTest, LMFindsTheClosedFormWithItsUncertainties) {
  // A finished LM run leaves uncertainties computed at its final point.
  ASSERT_EQ(fit->LMFit(), kFitFinished);
  EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsAvailable);
  ExpectClosedForm(1e-12);
}

TEST_F(WeightedLineTest, ConjugateGradientsFindItAndCalcErrorsGivesTheUncertainties) {
  // A tight stopping tolerance lets CG reach the closed form to 1e-6. CG computes no uncertainties
  // until `CalcErrors` is called.
  fit->SetCGParm(0.01, 1e-24);
  ASSERT_EQ(fit->CGFit(), kFitFinished);
  EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsNone) << "no uncertainties until asked";
  EXPECT_EQ(fit->CalcErrors(), kLMErrorsAvailable);
  ExpectClosedForm(1e-6);
}

TEST_F(WeightedLineTest, TheWeightedErrorCountsEachResidualOverItsSigma) {
  // Parameters are written directly, and `Error` evaluates at them. Example: point 0 gives (1.1 −
  // 0.5)/0.1 = 6, contributing 36.
  fit->parm[0] = 0.5;
  fit->parm[1] = 2.0;
  double want = 0;
  for (size_t j = 0; j < x.size(); ++j) {
    const double r = (y[j] - 0.5 - 2.0 * x[j]) / sigma[j];
    want += r * r;
  }
  EXPECT_NEAR(fit->Error(), want, 1e-14 * want);
  // With weights off, the same parameters give the plain sum of squares.
  fit->SetWeights(kWeightsNone);
  double plain = 0;
  for (size_t j = 0; j < x.size(); ++j) plain += std::pow(y[j] - 0.5 - 2.0 * x[j], 2);
  EXPECT_NEAR(fit->Error(), plain, 1e-14 * plain);
}

// Counts weigh by σ = √y, and by 1 below one count; no error bar is needed,
// and every run takes them. An unknown mode is none.
TEST(PoissonWeights, EachCountOverItsRoot) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("counts", "Polynomial");
  for (double p : {2.0, 1.5}) fit->AddParm(p, 0);
  const std::vector<double> x = {0, 1, 2, 3, 4, 5}, y = {0, 0.5, 4, 9, 30, 100};
  for (size_t j = 0; j < x.size(); ++j) fit->AddData(x[j], y[j]);
  ASSERT_TRUE(fit->SetWeights(kWeightsPoisson));
  EXPECT_EQ(fit->GetWeights(), kWeightsPoisson);
  // Poisson weights need no bars, so points added without bars are not counted as missing one.
  EXPECT_EQ(fit->GetnNoBar(), 0);
  double want = 0;
  for (size_t j = 0; j < x.size(); ++j) {
    // σ = √y, floored at 1. So y = 0 and y = 0.5 both get σ = 1, and y = 4 gets σ = 2.
    const double sigma = y[j] < 1 ? 1 : std::sqrt(y[j]);
    EXPECT_EQ(fit->GetSigma(static_cast<int>(j)), sigma) << j;
    want += std::pow((y[j] - 2 - 1.5 * x[j]) / sigma, 2);
  }
  EXPECT_NEAR(fit->Error(), want, 1e-14 * want);
  // The weighted normal equations of a line, solved in closed form.
  double s = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
  for (size_t j = 0; j < x.size(); ++j) {
    // The weight is 1/σ², which is 1/max(y, 1) under this σ.
    const double w = 1 / std::max(y[j], 1.0);
    s += w;
    sx += w * x[j];
    sxx += w * x[j] * x[j];
    sy += w * y[j];
    sxy += w * x[j] * y[j];
  }
  const double slope = (s * sxy - sx * sy) / (s * sxx - sx * sx), offset = (sy - slope * sx) / s;
  EXPECT_EQ(fit->LMFit(), kFitFinished);
  EXPECT_NEAR(fit->parm[0], offset, 1e-8);
  EXPECT_NEAR(fit->parm[1], slope, 1e-8);
  // CG is not refused for want of bars under Poisson weights.
  EXPECT_NE(fit->CGFit(), kFitNoErrorBars);
  // An unknown mode is still accepted, but it reads back as no weights.
  ASSERT_TRUE(fit->SetWeights(7));
  EXPECT_EQ(fit->GetWeights(), kWeightsNone);
}

// Points outside the range do not pull: a line through the points in range
// is found exactly, whatever lies outside.
TEST(FitRange, EveryMinimiserIgnoresThePointsOutsideIt) {
  // LM and CG each get a fresh fit. Inside [2, 8] (x = 2, 2.5, …, 8, 13 points) the data lie on y
  // = 3 − 0.5x. Outside they swing by up to 100.
  for (auto run : {&Cfit::LMFit, &Cfit::CGFit}) {
    Cpelkolib lib;
    Cfit *fit = lib.AddFit("line", "Polynomial");
    fit->AddParm(1, 0);
    fit->AddParm(1, 0);
    for (int j = 0; j <= 20; ++j) {
      const double xv = j * 0.5;
      fit->AddData(xv, xv < 2 || xv > 8 ? 100 * std::cos(j) : 3 - 0.5 * xv);
    }
    fit->SetRange(2, 8);
    // Only CG reads these settings; LM ignores them.
    fit->SetCGParm(0.01, 1e-26);
    ASSERT_EQ((fit->*run)(), kFitFinished);
    EXPECT_NEAR(fit->parm[0], 3, 1e-7);
    EXPECT_NEAR(fit->parm[1], -0.5, 1e-8);
    EXPECT_LT(fit->Error(), 1e-12);
  }
}

TEST(FitRange, AnnealingIgnoresThePointsOutsideIt) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("const", "Polynomial");
  fit->AddParm(0, 0);
  // Points at x 0–4 have y = 2 and those at 5–9 have y = 50. The range up to 4.5 keeps only the
  // first five, so the constant should settle near 2.
  for (int j = 0; j < 10; ++j) fit->AddData(j, j < 5 ? 2.0 : 50.0);
  fit->SetRange(-inf, 4.5);
  fit->SetSAParm(0.05, 1e-6, 4000, 100);
  ASSERT_EQ(fit->SAFit(), kFitFinished);
  EXPECT_NEAR(fit->parm[0], 2, 0.05);
}

// `noBar` is the expected count of points in use without a bar.
struct NoBarCase {
  const char *name;
  double e1, e2;  // the bar of point 3
  double lo, hi;
  int noBar;
};

class NoErrorBarTest : public ::testing::TestWithParam<NoBarCase> {};

TEST_P(NoErrorBarTest, AWeightedRunRefusesPointsInUseWithoutABar) {
  const NoBarCase &c = GetParam();
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("line", "Polynomial");
  fit->AddParm(1, 0);
  fit->AddParm(1, 0);
  // Only point 3, at x = 3, carries the case's bar; every other point has a bar of width 0.2.
  for (int j = 0; j < 6; ++j) {
    if (j == 3)
      fit->AddData(j, 2 * j, c.e1, c.e2);
    else
      fit->AddData(j, 2 * j, 2 * j - 0.1, 2 * j + 0.1);
  }
  fit->SetRange(c.lo, c.hi);
  // Unweighted, the bad bar of point 3 is not counted.
  EXPECT_EQ(fit->GetnNoBar(), 0) << "unweighted, no bar is needed";
  fit->SetWeights(kWeightsBars);
  EXPECT_EQ(fit->GetnNoBar(), c.noBar);
  for (auto run : {&Cfit::CGFit, &Cfit::SAFit, &Cfit::LMFit}) {
    fit->SetSAParm(0.1, 1, 10, 5);
    const int result = (fit->*run)();
    // A refused run returns before touching anything, so both parameters keep their starting value
    // 1.
    if (c.noBar) {
      EXPECT_EQ(result, kFitNoErrorBars);
      EXPECT_EQ(fit->parm[0], 1) << "nothing was changed";
      EXPECT_EQ(fit->parm[1], 1);
    } else {
      EXPECT_NE(result, kFitNoErrorBars);
    }
  }
  if (c.noBar) {
    // `CalcErrors` refuses for the same reason, leaving no uncertainties.
    EXPECT_EQ(fit->CalcErrors(), kLMErrorsNone);
  }
}

// Zero width, equal ends, an end that is not a number, and an infinite end each count as no bar. A
// range from 3.5 leaves point 3 out, so its count is 0. The range [3, 5] takes point 3 in at its
// closed end.
INSTANTIATE_TEST_SUITE_P(Bars, NoErrorBarTest,
                         ::testing::Values(NoBarCase{"zeroBar", 0, 0, -inf, inf, 1},
                                           NoBarCase{"equalEnds", 6, 6, -inf, inf, 1},
                                           NoBarCase{"endNotANumber", 5, std::nan(""), -inf, inf,
                                                     1},
                                           NoBarCase{"infiniteEnd", 5, inf, -inf, inf, 1},
                                           NoBarCase{"zeroBarOutsideTheRange", 0, 0, 3.5, inf, 0},
                                           NoBarCase{"zeroBarAtTheRangeEnd", 0, 0, 3, 5, 1},
                                           NoBarCase{"aBar", 5, 7, -inf, inf, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Three Gaussians on 400 points, weighted by bars and restricted to [0.5, 9.5].
class CalcErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fit = ThreeGaussians(400, true);
    fit->SetWeights(kWeightsBars);
    fit->SetRange(0.5, 9.5);
  }

  // Reads the nine uncertainties as term k/3, slot k%3. Each read must succeed.
  std::vector<double> Errors() {
    std::vector<double> errors(9);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(fit->GetLMError(k / 3, k % 3, &errors[k]), 1);
    return errors;
  }

  std::unique_ptr<Cfit> fit;
};

// `CalcErrors` on a separate fit, set to the point where LM ended and given the same settings,
// must agree with LM's own uncertainties to 1e-12 relative.
TEST_F(CalcErrorsTest, GivesAtTheSamePointWhatLMGaveAtItsEnd) {
  ASSERT_EQ(fit->LMFit(), kFitFinished);
  const std::vector<double> lm = Errors();
  // A fit of its own at the same point and with the same settings.
  auto again = ThreeGaussians(400, true);
  again->SetWeights(kWeightsBars);
  again->SetRange(0.5, 9.5);
  for (int k = 0; k < 9; ++k) again->parm[k] = fit->parm[k];
  ASSERT_EQ(again->CalcErrors(), kLMErrorsAvailable);
  for (int k = 0; k < 9; ++k) {
    double e = 0;
    ASSERT_EQ(again->GetLMError(k / 3, k % 3, &e), 1);
    EXPECT_NEAR(e, lm[k], 1e-12 * lm[k]) << "slot " << k;
  }
}

// Uncertainties stay valid only while range, weights and parameters stay as they were. Setting the
// same range again keeps them; a new range drops them. Turning weights off and back on drops them,
// and recomputing at the same point gives the same bits. A shift of 1e-9 in one parameter drops
// them too.
TEST_F(CalcErrorsTest, TheUncertaintiesHoldOnlyForTheSettingsTheyWereMadeWith) {
  ASSERT_EQ(fit->CalcErrors(), kLMErrorsAvailable);
  const std::vector<double> before = Errors();
  fit->SetRange(0.5, 9.5);
  EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsAvailable) << "the same range again";
  fit->SetRange(0.5, 9.0);
  EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsNone);
  EXPECT_EQ(fit->CalcErrors(), kLMErrorsAvailable);
  EXPECT_NE(Errors(), before);
  fit->SetRange(0.5, 9.5);
  fit->SetWeights(kWeightsNone);
  EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsNone);
  fit->SetWeights(kWeightsBars);
  EXPECT_EQ(fit->CalcErrors(), kLMErrorsAvailable);
  EXPECT_EQ(Errors(), before) << "computed again at the same point";
  fit->parm[4] += 1e-9;
  EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsNone);
}

// Each failure has its own state: too few points, no point in use, an error that is not finite, a
// singular problem, and no free parameter.
TEST_F(CalcErrorsTest, SaysWhyThereAreNone) {
  fit->SetRange(0.5, 0.53);  // two points for nine parameters
  EXPECT_EQ(fit->CalcErrors(), kLMErrorsTooFewPoints);
  fit->SetRange(20, 30);
  EXPECT_EQ(fit->CalcErrors(), kLMErrorsNone) << "no point in use";
  fit->SetRange(0.5, 9.5);
  fit->parm[2] = 0;  // σ = 0: the Gaussian is not a number
  EXPECT_EQ(fit->CalcErrors(), kLMErrorsNotFinite);
  fit->parm[2] = 0.6;
  fit->parm[3] = fit->parm[0];  // two identical terms
  fit->parm[4] = fit->parm[1];
  fit->parm[5] = fit->parm[2];
  EXPECT_EQ(fit->CalcErrors(), kLMErrorsSingular);
  for (int k = 0; k < 9; ++k) fit->fix[k] = 1;
  EXPECT_EQ(fit->CalcErrors(), kLMErrorsNone) << "no free parameter";
}

// A model of the program's own kind sums through the virtual term
// operations: weighted and ranged, it counts the same as a built-in.
TEST(WeightsAndRange, AModelWithVirtualTermsCountsAsTheBuiltInOnes) {
  // The virtual-term model gets the same parameters and points, bars included. Its sums must match
  // the built-in model exactly, and after LM its parameters must come within 1e-9.
  auto builtIn = ThreeGaussians(500, true);
  CVirtualGauss fit;
  for (int k = 0; k < 9; ++k) fit.AddParm(builtIn->parm[k], 0);
  for (int j = 0; j < builtIn->nData; ++j)
    fit.AddData(builtIn->x[j], builtIn->y[j], builtIn->e1[j], builtIn->e2[j]);
  for (Cfit *f : {static_cast<Cfit *>(&fit), builtIn.get()}) {
    f->SetWeights(kWeightsBars);
    f->SetRange(2, 8);
  }
  EXPECT_EQ(fit.Error(), builtIn->Error());
  fit.DError();
  builtIn->DError();
  for (int k = 0; k < 9; ++k) EXPECT_EQ(fit.dparm[k], builtIn->dparm[k]);
  ASSERT_EQ(fit.LMFit(), kFitFinished);
  ASSERT_EQ(builtIn->LMFit(), kFitFinished);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(fit.parm[k], builtIn->parm[k], 1e-9);
}

}  // namespace
