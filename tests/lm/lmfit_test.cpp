// Levenberg-Marquardt runs: recovered parameters and their standard errors,
// fixed parameters, stopping, singular problems, plug-in models and run
// outcomes.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/pelkolib.h"

namespace {

const double rootTwoPi = std::sqrt(2 * std::numbers::pi);

// A small deterministic disturbance, so that fits have a nonzero residual.
double Noise(int j) { return 0.05 * std::sin(7.1 * j + 0.3); }

struct Gauss {
  double f, mu, sig;
  double Value(double x) const {
    const double u = x - mu;
    return f / (rootTwoPi * sig) * std::exp(-0.5 * u * u / (sig * sig));
  }
  // dValue/d(f, mu, sig), written out independently of the engine.
  void Derivs(double x, double d[3]) const {
    const double u = x - mu, g = Value(x);
    d[0] = g / f;
    d[1] = g * u / (sig * sig);
    d[2] = g * (u * u / (sig * sig * sig) - 1 / sig);
  }
};

class LMFitTest : public ::testing::Test {
 protected:
  Cfit *NewFit(const char *type) { return lib.AddFit("fit", type); }

  // Points x = 1, 1.5, ... on a sum of Gaussians plus the disturbance.
  static void AddGaussData(Cfit *fit, const std::vector<Gauss> &terms, int points) {
    for (int j = 0; j < points; ++j) {
      const double x = 1 + 0.5 * j;
      double y = Noise(j);
      for (const Gauss &g : terms) y += g.Value(x);
      fit->AddData(x, y);
    }
  }

  static void AddParms(Cfit *fit, const std::vector<double> &values,
                       const std::vector<int> &fixed) {
    for (size_t k = 0; k < values.size(); ++k)
      fit->AddParm(values[k], fixed.empty() ? 0 : fixed[k]);
  }

  static double Parm(Cfit *fit, int slot) {
    double v, g;
    int f;
    fit->GetParm(0, slot, &v, &g, &f);
    return v;
  }

  Cpelkolib lib;
};

// Fits one Gaussian and checks its standard errors and correlations against a covariance the test
// computes itself. LMFit returns 0 when the run converges.
TEST_F(LMFitTest, GaussianMatchesTextbookStandardErrors) {
  Cfit *fit = NewFit("Gauss");
  // Seventeen points cover x = 1 to 9 in steps of 0.5, around the peak at 5.
  const int points = 17;
  AddGaussData(fit, {{10, 5, 1.2}}, points);
  AddParms(fit, {12, 5.5, 1.0}, {});

  ASSERT_EQ(fit->LMFit(), 0);
  const Gauss g{Parm(fit, 0), Parm(fit, 1), Parm(fit, 2)};
  EXPECT_NEAR(g.f, 10, 0.2);
  EXPECT_NEAR(g.mu, 5, 0.02);
  EXPECT_NEAR(g.sig, 1.2, 0.02);

  // Normal equations J^T J and J^T r at the solution, from the test's own
  // derivatives.
  double jtj[3][3] = {}, jtr[3] = {}, ssr = 0, colNorm[3] = {};
  // Builds J^T J, J^T r and the sum of squared residuals from the test's own derivative columns at
  // the fitted parameters.
  for (int j = 0; j < points; ++j) {
    double xv, yv, d[3];
    fit->GetData(j, &xv, &yv);
    g.Derivs(xv, d);
    const double r = yv - g.Value(xv);
    ssr += r * r;
    for (int a = 0; a < 3; ++a) {
      jtr[a] += d[a] * r;
      colNorm[a] += d[a] * d[a];
      for (int b = 0; b < 3; ++b) jtj[a][b] += d[a] * d[b];
    }
  }
  // At a minimum the gradient J^T r vanishes. It is measured against sqrt(ssr * |column|^2), the
  // Cauchy-Schwarz bound of each entry, so the check does not depend on the scale of the data or
  // the parameters.
  for (int a = 0; a < 3; ++a)
    EXPECT_LT(std::abs(jtr[a]), 1e-6 * std::sqrt(ssr * colNorm[a])) << "not stationary in " << a;

  // (J^T J)^-1 by cofactors; covariance s^2 (J^T J)^-1 with s^2 = SSR/(n-p).
  double inv[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      // Taking the rows after b and the columns after a in cyclic order gives the cofactor of
      // element (b, a) with its sign already in it. For example, (0, 1) yields M12*M20 - M10*M22.
      // So inv holds the adjugate, not yet divided by the determinant.
      const int a1 = (b + 1) % 3, a2 = (b + 2) % 3, b1 = (a + 1) % 3, b2 = (a + 2) % 3;
      inv[a][b] = jtj[a1][b1] * jtj[a2][b2] - jtj[a1][b2] * jtj[a2][b1];
    }
  // Expands the determinant along row 0, using the cofactors stored in column 0 of inv.
  const double det = jtj[0][0] * inv[0][0] + jtj[0][1] * inv[1][0] + jtj[0][2] * inv[2][0];
  // With 17 points and 3 free parameters, SSR is divided by 14.
  const double s2 = ssr / (points - 3);
  // State 1 means standard errors are available. The later tests use 2 for singular and 3 for no
  // degrees of freedom.
  EXPECT_EQ(fit->GetLMErrorState(), 1);
  for (int a = 0; a < 3; ++a) {
    double se = -1;
    ASSERT_EQ(fit->GetLMError(0, a, &se), 1);
    EXPECT_NEAR(se, std::sqrt(s2 * inv[a][a] / det), 1e-7 * se) << "parameter " << a;
    for (int b = 0; b < 3; ++b) {
      double r = 2;
      ASSERT_EQ(fit->GetLMCorrelation(0, a, 0, b, &r), 1);
      // The determinant cancels in a correlation, so the adjugate is used directly. The diagonal
      // gives exactly 1.
      EXPECT_NEAR(r, inv[a][b] / std::sqrt(inv[a][a] * inv[b][b]), 1e-8) << a << "," << b;
    }
  }
}

// Fixed flags of two Gaussians, with fixed values away from the data's.
class LMFixedTest : public LMFitTest, public ::testing::WithParamInterface<std::vector<int>> {};

// Slot k belongs to term k / 3 and is parameter k % 3 of that term. For a fixed slot, GetLMError
// returns 0 and leaves se at -1.
TEST_P(LMFixedTest, FixedParametersKeepTheirValuesAndHaveNoError) {
  Cfit *fit = NewFit("Gauss");
  AddGaussData(fit, {{10, 4, 1.0}, {6, 8, 0.8}}, 25);
  const std::vector<double> start = {11, 4.3, 1.1, 5, 7.7, 0.9};
  const std::vector<int> &fixed = GetParam();
  AddParms(fit, start, fixed);
  const double before = fit->Error();

  ASSERT_EQ(fit->LMFit(), 0);
  EXPECT_LT(fit->Error(), before);
  EXPECT_EQ(fit->GetLMErrorState(), 1);
  for (int k = 0; k < 6; ++k) {
    double se = -1;
    if (fixed[k]) {
      EXPECT_EQ(Parm(fit, k), start[k]) << "slot " << k;
      EXPECT_EQ(fit->GetLMError(k / 3, k % 3, &se), 0);
      EXPECT_EQ(se, -1);
    } else {
      EXPECT_EQ(fit->GetLMError(k / 3, k % 3, &se), 1);
      EXPECT_GT(se, 0);
    }
  }
}

// The masks fix one width, one centre, one slot in each term, and all but the last slot.
INSTANTIATE_TEST_SUITE_P(Masks, LMFixedTest,
                         ::testing::Values(std::vector<int>{0, 0, 1, 0, 0, 0},
                                           std::vector<int>{0, 0, 0, 0, 1, 0},
                                           std::vector<int>{1, 0, 0, 0, 0, 1},
                                           std::vector<int>{1, 1, 1, 1, 1, 0}));

// A straight line a + b x whose evaluation holds at one call until the test
// releases it, so that the test can set the stop flag while a run is inside.
class CHeldLine : public Cfit {
 public:
  explicit CHeldLine(int holdAt) : holdAt_(holdAt) { nParm = 2; }
  const char *GetType() override { return "HeldLine"; }
  const char *GetFormula() override { return "a + b*x\r\n"; }
  // Counts every evaluation. The zero-based call holdAt_ spins until release is set, so with
  // holdAt 3 the fourth call waits.
  double FuncTerm(double x, int, double *p) override {
    if (calls++ == holdAt_)
      while (!release) std::this_thread::yield();
    return p[0] + p[1] * x;
  }
  void DFuncTerm(double x, int, double *, double *d) override {
    d[0] = 1;
    d[1] = x;
  }

  // Atomic because the worker thread writes these while the test thread reads them.
  std::atomic<int> calls{0};
  std::atomic<bool> release{false};

 protected:
  void LimitTerm(double *) override {}

 private:
  const int holdAt_;
};

TEST_F(LMFitTest, StopFromAnotherThreadEndsTheRun) {
  // Without a stop the same run converges by itself.
  for (bool stopIt : {false, true}) {
    CHeldLine line(3);
    for (int j = 0; j < 10; ++j) line.AddData(j, 2 + 0.5 * j + Noise(j));
    line.AddParm(0, 0);
    line.AddParm(0, 0);
    int result = -1;
    // result is read only after join, so the worker's write is complete by then.
    std::thread worker([&] { result = line.LMFit(); });
    while (line.calls <= 3) std::this_thread::yield();
    // Once calls exceeds 3, the worker is waiting inside the held call. A stop set now is seen
    // before any iteration finishes, so the count stays 0 and LMFit returns 1.
    if (stopIt) line.SetStop();
    line.release = true;
    worker.join();
    EXPECT_EQ(result, stopIt ? 1 : 0);
    if (stopIt)
      EXPECT_EQ(line.GetCount(), 0);
    else
      EXPECT_GE(line.GetCount(), 1);
    EXPECT_TRUE(std::isfinite(line.Error()));
  }
}

TEST_F(LMFitTest, TwoIdenticalTermsAreReportedSingular) {
  struct Case {
    const char *type;
    std::vector<double> parms;
    std::vector<int> fixed;
  };
  // Two Gaussians that start alike stay alike; two exponentials with the
  // same fixed rate have the same derivatives everywhere.
  const Case cases[] = {
      {"Gauss", {5, 5.5, 1.0, 5, 5.5, 1.0}, {0, 0, 0, 0, 0, 0}},
      {"Exponential", {1, -0.3, 2, -0.3}, {0, 1, 0, 1}},
  };
  for (const Case &c : cases) {
    // Each case uses its own library so that no fit from an earlier case remains.
    Cpelkolib own;
    Cfit *fit = own.AddFit("fit", c.type);
    AddGaussData(fit, {{10, 5, 1.2}}, 17);
    AddParms(fit, c.parms, c.fixed);
    const double before = fit->Error();

    // A singular run still lowers the error and returns 0. Only state 2 tells it apart, and the
    // error and correlation outputs are left untouched.
    EXPECT_EQ(fit->LMFit(), 0) << c.type;
    EXPECT_LT(fit->Error(), before) << c.type;
    EXPECT_EQ(fit->GetLMErrorState(), 2) << c.type;
    double se = -1, r = -2;
    EXPECT_EQ(fit->GetLMError(0, 0, &se), 0) << c.type;
    EXPECT_EQ(fit->GetLMCorrelation(0, 0, 1, 0, &r), 0) << c.type;
    EXPECT_EQ(se, -1) << c.type;
    EXPECT_EQ(r, -2) << c.type;
  }
}

TEST_F(LMFitTest, PluginModelIsFitted) {
  ASSERT_EQ(lib.LoadDll(LORENTZ_MODULE), 1);
  Cfit *fit = NewFit("Lorentz");
  ASSERT_NE(fit, nullptr);
  const double f = 4, x0 = 2, g = 0.5;
  for (int j = 0; j < 40; ++j) {
    const double x = 0.1 * j, u = x - x0;
    // A Lorentzian of area f, centre x0 and half-width g, with the disturbance scaled down a
    // hundredfold.
    fit->AddData(x, f / std::numbers::pi * g / (u * u + g * g) + 0.01 * Noise(j));
  }
  AddParms(fit, {3, 2.3, 0.7}, {});

  ASSERT_EQ(fit->LMFit(), 0);
  EXPECT_NEAR(Parm(fit, 0), f, 0.01);
  EXPECT_NEAR(Parm(fit, 1), x0, 0.001);
  EXPECT_NEAR(Parm(fit, 2), g, 0.001);
  double se = 0;
  ASSERT_EQ(fit->GetLMError(0, 0, &se), 1);
  EXPECT_GT(se, 0);
  EXPECT_LT(se, 0.01);
}

// Each failure returns 2, takes no iteration and evaluates the Jacobian at most once. A width of 0
// makes the starting error not finite. Two values leave the three-parameter Gauss without a
// complete term.
TEST_F(LMFitTest, RunOutcomes) {
  struct Case {
    const char *what;
    std::vector<double> parms;
    std::vector<int> fixed;
    int points;
    int result;
  };
  const Case cases[] = {
      {"every parameter fixed", {10, 5, 1.2}, {1, 1, 1}, 17, 2},
      {"no data", {10, 5, 1.2}, {0, 0, 0}, 0, 2},
      {"error not finite at the start", {10, 5, 0}, {0, 0, 0}, 17, 2},
      {"no complete term", {10, 5}, {0, 0}, 17, 2},
      {"converges", {12, 5.5, 1.0}, {0, 0, 0}, 17, 0},
  };
  for (const Case &c : cases) {
    Cpelkolib own;
    Cfit *fit = own.AddFit("fit", "Gauss");
    AddGaussData(fit, {{10, 5, 1.2}}, c.points);
    AddParms(fit, c.parms, c.fixed);
    EXPECT_EQ(fit->LMFit(), c.result) << c.what;
    EXPECT_EQ(fit->GetLMErrorState(), c.result == 0 ? 1 : 0) << c.what;
    int nFunc = -1, nJac = -1;
    fit->GetLMEvaluations(&nFunc, &nJac);
    if (c.result == 0) {
      EXPECT_GT(fit->GetCount(), 0) << c.what;
      // A converged run evaluates the function and the Jacobian more times than it iterates.
      EXPECT_GT(nFunc, fit->GetCount()) << c.what;
      EXPECT_GT(nJac, fit->GetCount()) << c.what;
    } else {
      EXPECT_EQ(fit->GetCount(), 0) << c.what;
      EXPECT_LE(nJac, 1) << c.what;
    }
  }
}

TEST_F(LMFitTest, IterationLimitEndsTheRun) {
  Cfit *fit = NewFit("Gauss");
  AddGaussData(fit, {{10, 5, 1.2}}, 17);
  AddParms(fit, {12, 5.5, 1.0}, {});
  // Two iterations with a tiny tolerance: reaching the limit ends the run with result 0, not as a
  // failure.
  fit->SetLMParm(2, 1e-10);
  int maxIter = 0;
  double tol = 0;
  fit->GetLMParm(&maxIter, &tol);
  EXPECT_EQ(maxIter, 2);
  EXPECT_EQ(tol, 1e-10);
  EXPECT_EQ(fit->LMFit(), 0);
  EXPECT_EQ(fit->GetCount(), 2);
}

// Settings are taken as they are; none of them keeps a run from ending.
TEST_F(LMFitTest, AnySettingsEndTheRun) {
  const struct {
    int maxIter;
    double tol;
    bool moves;
  } cases[] = {
      {0, 1e-10, false}, {-3, 1e-10, false}, {1000, std::nan(""), true},
      {1000, -1, true},  {1000, 0, true},    {1000, 1e300, true},
  };
  for (const auto &c : cases) {
    Cpelkolib own;
    Cfit *fit = own.AddFit("fit", "Gauss");
    AddGaussData(fit, {{10, 5, 1.2}}, 17);
    AddParms(fit, {12, 5.5, 1.0}, {});
    const double before = fit->Error();
    fit->SetLMParm(c.maxIter, c.tol);
    EXPECT_EQ(fit->LMFit(), 0) << c.maxIter << " " << c.tol;
    EXPECT_EQ(fit->GetCount() > 0, c.moves) << c.maxIter << " " << c.tol;
    EXPECT_EQ(fit->Error() < before, c.moves) << c.maxIter << " " << c.tol;
    EXPECT_EQ(fit->GetLMErrorState(), 1) << c.maxIter << " " << c.tol;
  }
}

// Two Voigt peaks on a decay from a poor start: Limit clamps the widths of
// the first steps, which then point uphill; the run must still end by
// itself, after a sensible number of evaluations (a watchdog stops it
// otherwise, and the test fails).
TEST_F(LMFitTest, ClampedStepsDoNotKeepTheRunGoing) {
  Cfit *fit = NewFit("Peaks");
  // Two Gaussian bumps at 30 and 42 on an exponential decay, plus a sine disturbance.
  for (int j = 0; j < 60; ++j) {
    const double x = j;
    fit->AddData(x, 40 * std::exp(-0.5 * (x - 30) * (x - 30) / 9.0) +
                        30 * std::exp(-0.5 * (x - 42) * (x - 42) / 4.0) + 20 * std::exp(-x / 40) +
                        0.5 * std::sin(j * 12.9898));
  }
  // Three terms of five slots each, each term led by its shape constant.
  AddParms(
      fit,
      {kShapeVoigt, 13.417979046698179, 33.370733947342799, 8.3965196950648355, 2.7163367399339631,
       kShapeVoigt, 62.800279403843547, 14.986675405002568, 3.4186466052722251, 8.5323632216729042,
       kShapeExponential, 23.729690284278178, 30.644252895150647, 0, 0},
      {});
  std::atomic<bool> done = false;
  // Polls every 100 ms for up to 600 rounds, about a minute, then sets the stop flag. A result of
  // kFitStopped therefore means the watchdog had to end the run.
  std::thread watchdog([&] {
    for (int k = 0; k < 600 && !done; ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fit->SetStop();
  });
  const int result = fit->LMFit();
  done = true;
  watchdog.join();
  EXPECT_NE(result, kFitStopped);
  int nFunc = 0, nJac = 0;
  fit->GetLMEvaluations(&nFunc, &nJac);
  EXPECT_LT(nFunc, 2000);
}

TEST_F(LMFitTest, UncertaintiesBelongToTheFittedParametersAndData) {
  Cfit *fit = NewFit("Gauss");
  AddGaussData(fit, {{10, 5, 1.2}}, 17);
  AddParms(fit, {12, 5.5, 1.0}, {});
  ASSERT_EQ(fit->LMFit(), 0);
  ASSERT_EQ(fit->GetLMErrorState(), 1);

  const double mu = Parm(fit, 1);
  // Moving a fitted value voids the errors.
  fit->UpdateParm(0, 1, mu + 0.1, 0);
  EXPECT_EQ(fit->GetLMErrorState(), 0);
  double se = -1;
  EXPECT_EQ(fit->GetLMError(0, 0, &se), 0);
  // Fixing the parameter at its fitted value also leaves them void.
  fit->UpdateParm(0, 1, mu, 1);
  EXPECT_EQ(fit->GetLMErrorState(), 0) << "a parameter fixed since the run";
  // Restoring both the value and the free flag brings state 1 back, so the state follows the
  // parameters and flags of the run.
  fit->UpdateParm(0, 1, mu, 0);
  EXPECT_EQ(fit->GetLMErrorState(), 1);
  // New data voids the errors as well.
  fit->AddData(20, 0);
  EXPECT_EQ(fit->GetLMErrorState(), 0);

  // Three points for three free parameters leave no degree of freedom.
  Cfit *exact = lib.AddFit("exact", "Gauss");
  // Three points at x = 1, 1.5 and 2 for three free parameters leave n - p = 0.
  AddGaussData(exact, {{10, 5, 1.2}}, 3);
  AddParms(exact, {12, 2, 1.0}, {});
  exact->LMFit();
  EXPECT_EQ(exact->GetLMErrorState(), 3);
  EXPECT_EQ(exact->GetLMError(0, 0, &se), 0);
}

}  // namespace
