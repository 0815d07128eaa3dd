// Bounds on parameters: the store, runs that keep within them, and an LM
// optimum on a bound with the errors of the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "pelko/pelkolib.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Gauss terms through the virtual operations, noting the lowest and highest
// value each parameter slot had at any evaluation.
class CWatchedGauss : public Cfit {
 public:
  CWatchedGauss() { nParm = 3; }
  const char *GetType() override { return "WatchedGauss"; }
  const char *GetFormula() override { return "\r\n"; }
  double FuncTerm(double x, int t, double *p) override {
    See(t, p);
    return gauss_->FuncTerm(x, t, p);
  }
  void DFuncTerm(double x, int t, double *p, double *d) override {
    See(t, p);
    gauss_->DFuncTerm(x, t, p, d);
  }
  std::vector<double> lowest = std::vector<double>(3, inf);
  std::vector<double> highest = std::vector<double>(3, -inf);

 protected:
  void LimitTerm(double *) override {}

 private:
  void See(int t, const double *p) {
    for (int j = 0; j < 3; ++j) {
      lowest[t * 3 + j] = std::min(lowest[t * 3 + j], p[j]);
      highest[t * 3 + j] = std::max(highest[t * 3 + j], p[j]);
    }
  }
  std::unique_ptr<Cfit> gauss_{Cgauss::Create()};
};

// A Gaussian of area 2 at 0.5, σ 1, slightly disturbed.
void AddPeakData(Cfit &fit) {
  for (int i = 0; i < 100; ++i) {
    const double x = -4 + 0.08 * i, u = x - 0.5;
    fit.AddData(x, 2 / std::sqrt(2 * M_PI) * std::exp(-u * u / 2) + 0.01 * std::sin(7.0 * i));
  }
}

double Value(Cfit &fit, int term, int index) {
  double value = 0, grad = 0;
  int fixed = 0;
  fit.GetParm(term, index, &value, &grad, &fixed);
  return value;
}

TEST(Bounds, AreKeptPerSlotAndRefusedWhenTheyHoldNoValue) {
  std::unique_ptr<Cfit> fit(Cgauss::Create());
  for (double p : {4.0, 0.0, 1.5, 1.0, 2.0, 0.5}) fit->AddParm(p, 0);
  double lo = 0, hi = 0;
  fit->GetBounds(1, 2, &lo, &hi);
  EXPECT_EQ(lo, -inf);
  EXPECT_EQ(hi, inf);
  struct Case {
    int term, index;
    double lower, upper;
    int taken;
  };
  const Case cases[] = {
      {0, 1, -1, 1, 1},      {1, 2, 0.5, 0.5, 1}, {0, 0, -inf, 3, 1}, {1, 0, 2, inf, 1},
      {0, 1, 2, 1, 0},       {0, 1, nan, 1, 0},   {0, 1, 0, nan, 0},  {0, 1, inf, inf, 0},
      {0, 1, -inf, -inf, 0}, {2, 0, 0, 1, 0},     {0, 3, 0, 1, 0},    {-1, 2, 0, 1, 0},
      {0, -1, 0, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.term) + "." + std::to_string(c.index));
    double before[2] = {7, 7};
    fit->GetBounds(c.term, c.index, &before[0], &before[1]);
    EXPECT_EQ(fit->SetBounds(c.term, c.index, c.lower, c.upper), c.taken);
    double after[2] = {7, 7};
    fit->GetBounds(c.term, c.index, &after[0], &after[1]);
    EXPECT_EQ(after[0], c.taken ? c.lower : before[0]);
    EXPECT_EQ(after[1], c.taken ? c.upper : before[1]);
  }
  fit->ClearParm();
  fit->AddParm(1, 0);
  fit->GetBounds(0, 0, &lo, &hi);
  EXPECT_EQ(lo, -inf);
  EXPECT_EQ(hi, inf);
}

// Only a free value outside its bounds moves, to the nearer bound.
TEST(Bounds, MoveIntoBoundsMovesAFreeValueOutsideToTheNearerBound) {
  struct Case {
    double value;
    int fixed;
    double moved;
  };
  const Case cases[] = {{5, 0, 2}, {-3, 0, -1}, {0.5, 0, 0.5}, {2, 0, 2}, {5, 1, 5}, {nan, 0, nan}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    std::unique_ptr<Cfit> fit(Cgauss::Create());
    for (double p : {4.0, c.value, 1.5}) fit->AddParm(p, 0);
    fit->UpdateParm(0, 1, c.value, c.fixed);
    ASSERT_EQ(fit->SetBounds(0, 1, -1, 2), 1);
    const bool outside = !c.fixed && (c.value < -1 || c.value > 2);
    EXPECT_EQ(fit->MoveIntoBounds(0, 1), outside ? 1 : 0);
    if (std::isnan(c.moved))
      EXPECT_TRUE(std::isnan(Value(*fit, 0, 1)));
    else
      EXPECT_EQ(Value(*fit, 0, 1), c.moved);
  }
}

// The peak's centre bounded below its best value and its width above: every
// run, from inside the box or from outside it, evaluates the model only
// within it, and ends on the two bounds.
TEST(Bounds, RunsEvaluateTheModelOnlyWithinTheBounds) {
  struct Case {
    const char *method;
    double mu, sig;  // the start
  };
  const Case cases[] = {{"cg", 0.0, 1.5}, {"cg", 1.0, 0.5}, {"sa", 0.0, 1.5},
                        {"sa", 1.0, 0.5}, {"lm", 0.0, 1.5}, {"lm", 1.0, 0.5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.method) + " from " + std::to_string(c.mu));
    CWatchedGauss fit;
    AddPeakData(fit);
    for (double p : {4.0, c.mu, c.sig}) fit.AddParm(p, 0);
    ASSERT_EQ(fit.SetBounds(0, 1, -inf, 0.3), 1);
    ASSERT_EQ(fit.SetBounds(0, 2, 1.2, 3), 1);
    fit.SetCGParm(0.1, 1e-12);
    fit.SetSAParm(0.05, 1e-3, 3000, 100);
    const std::string method = c.method;
    const int result = method == "cg" ? fit.CGFit() : method == "sa" ? fit.SAFit() : fit.LMFit();
    EXPECT_EQ(result, kFitFinished);
    EXPECT_LE(fit.highest[1], 0.3);
    EXPECT_GE(fit.lowest[2], 1.2);
    EXPECT_LE(fit.highest[2], 3);
    EXPECT_NEAR(Value(fit, 0, 1), 0.3, method == "sa" ? 0.02 : 1e-9);
    EXPECT_NEAR(Value(fit, 0, 2), 1.2, method == "sa" ? 0.02 : 1e-9);
  }
}

// An LM optimum on a bound: the parameter ends on it exactly, is flagged as
// held there and gets no standard error, and the others get those of the
// fit with it fixed at the bound, at the same parameters.
TEST(Bounds, AnLMOptimumOnABoundLeavesThatParameterOutOfTheErrors) {
  struct Case {
    int slot;
    double lower, upper;
    int side;
  };
  const Case cases[] = {{1, 0.7, inf, -1}, {2, -inf, 0.8, 1}, {0, 0, 1.5, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.slot);
    std::unique_ptr<Cfit> fit(Cgauss::Create()), twin(Cgauss::Create());
    AddPeakData(*fit);
    AddPeakData(*twin);
    const double start[] = {1.2, 0.9, 0.7};
    const double bound = c.side < 0 ? c.lower : c.upper;
    for (int j = 0; j < 3; ++j) {
      fit->AddParm(start[j], 0);
      twin->AddParm(j == c.slot ? bound : start[j], j == c.slot);
    }
    ASSERT_EQ(fit->SetBounds(0, c.slot, c.lower, c.upper), 1);
    fit->SetLMParm(1000, 1e-15);
    twin->SetLMParm(1000, 1e-15);
    ASSERT_EQ(fit->LMFit(), kFitFinished);
    ASSERT_EQ(twin->LMFit(), kFitFinished);
    ASSERT_EQ(fit->GetLMErrorState(), kLMErrorsAvailable);
    EXPECT_EQ(Value(*fit, 0, c.slot), bound);
    EXPECT_NEAR(fit->Error(), twin->Error(), 1e-9 * twin->Error());
    for (int j = 0; j < 3; ++j) {
      SCOPED_TRACE(j);
      EXPECT_EQ(fit->GetLMAtLimit(0, j), j == c.slot ? c.side : 0);
      EXPECT_NEAR(Value(*fit, 0, j), Value(*twin, 0, j), 1e-7);
      double err = 0, expected = 0;
      if (j == c.slot) {
        EXPECT_EQ(fit->GetLMError(0, j, &err), 0);
        continue;
      }
      ASSERT_EQ(fit->GetLMError(0, j, &err), 1);
      ASSERT_EQ(twin->GetLMError(0, j, &expected), 1);
      EXPECT_NEAR(err, expected, 1e-6 * expected);
    }
    // Bounds widened after the run outdate what it found at them.
    ASSERT_EQ(fit->SetBounds(0, c.slot, -inf, inf), 1);
    EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsNone);
  }
}

// A pseudo-Voigt η is a share in [0, 1] unless a bound widens it; a bound
// within the share narrows it. Other limits only narrow: a Gauss area stays
// at 0 or above whatever its bound says.
TEST(Bounds, WidenAModelLimitOnlyWhereTheModelAllowsIt) {
  struct Case {
    const char *what;
    double lower, upper;
    double eta;  // where a fit of true η 1.3 ends, or NaN: near 1.3
    int side;
  };
  const Case cases[] = {
      {"no bound", -inf, inf, 1, 1},    {"upper 1.5", -inf, 1.5, nan, 0},
      {"upper 1.2", -inf, 1.2, 1.2, 1}, {"lower only", -0.5, inf, 1, 1},
      {"narrowed", 0, 0.8, 0.8, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Cpelkolib own;
    Cfit *truth = own.AddFit("truth", "Peaks");
    Cfit *fit = own.AddFit("fit", "Peaks");
    for (double p : {2.0, 10.0, 5.0, 1.0, 1.3}) truth->AddParm(p, 0);
    for (int j = 0; j < 81; ++j) {
      const double x = 0.125 * j;
      fit->AddData(x, truth->Func(x) + 0.01 * std::sin(7.1 * j));
    }
    for (double p : {2.0, 8.0, 5.2, 1.3, 0.5}) fit->AddParm(p, 0);
    ASSERT_EQ(fit->SetBounds(0, 4, c.lower, c.upper), 1);
    ASSERT_EQ(fit->LMFit(), kFitFinished);
    if (std::isnan(c.eta))
      EXPECT_NEAR(Value(*fit, 0, 4), 1.3, 0.05);
    else
      EXPECT_EQ(Value(*fit, 0, 4), c.eta);
    EXPECT_EQ(fit->GetLMAtLimit(0, 4), c.side);
  }
  std::unique_ptr<Cfit> gauss(Cgauss::Create());
  AddPeakData(*gauss);
  for (double p : {-1.0, 0.5, 1.0}) gauss->AddParm(p, 0);
  ASSERT_EQ(gauss->SetBounds(0, 0, -5, inf), 1);
  gauss->SetSAParm(0.05, 1e-3, 1, 1);
  gauss->SAFit();
  EXPECT_GE(Value(*gauss, 0, 0), 0);
}

}  // namespace
