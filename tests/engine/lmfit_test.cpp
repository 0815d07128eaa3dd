// Levenberg-Marquardt runs: recovered parameters and their standard errors,
// fixed parameters, stopping, singular problems, plug-in models and run
// outcomes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/lmsize.h"
#include "engine/parallel.h"
#include "pelko/pelkolib.h"
#include "tests/support/powderpattern.h"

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

TEST_F(LMFitTest, GaussianMatchesTextbookStandardErrors) {
  Cfit *fit = NewFit("Gauss");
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
  for (int a = 0; a < 3; ++a)
    EXPECT_LT(std::abs(jtr[a]), 1e-6 * std::sqrt(ssr * colNorm[a])) << "not stationary in " << a;

  // (J^T J)^-1 by cofactors; covariance s^2 (J^T J)^-1 with s^2 = SSR/(n-p).
  double inv[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      const int a1 = (b + 1) % 3, a2 = (b + 2) % 3, b1 = (a + 1) % 3, b2 = (a + 2) % 3;
      inv[a][b] = jtj[a1][b1] * jtj[a2][b2] - jtj[a1][b2] * jtj[a2][b1];
    }
  const double det = jtj[0][0] * inv[0][0] + jtj[0][1] * inv[1][0] + jtj[0][2] * inv[2][0];
  const double s2 = ssr / (points - 3);
  EXPECT_EQ(fit->GetLMErrorState(), 1);
  for (int a = 0; a < 3; ++a) {
    double se = -1;
    ASSERT_EQ(fit->GetLMError(0, a, &se), 1);
    EXPECT_NEAR(se, std::sqrt(s2 * inv[a][a] / det), 1e-7 * se) << "parameter " << a;
    for (int b = 0; b < 3; ++b) {
      double r = 2;
      ASSERT_EQ(fit->GetLMCorrelation(0, a, 0, b, &r), 1);
      EXPECT_NEAR(r, inv[a][b] / std::sqrt(inv[a][a] * inv[b][b]), 1e-8) << a << "," << b;
    }
  }
}

// Fixed flags of two Gaussians, with fixed values away from the data's.
class LMFixedTest : public LMFitTest, public ::testing::WithParamInterface<std::vector<int>> {};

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
  double FuncTerm(double x, int, double *p) override {
    if (calls++ == holdAt_)
      while (!release) std::this_thread::yield();
    return p[0] + p[1] * x;
  }
  void DFuncTerm(double x, int, double *, double *d) override {
    d[0] = 1;
    d[1] = x;
  }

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
    std::thread worker([&] { result = line.LMFit(); });
    while (line.calls <= 3) std::this_thread::yield();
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
    Cpelkolib own;
    Cfit *fit = own.AddFit("fit", c.type);
    AddGaussData(fit, {{10, 5, 1.2}}, 17);
    AddParms(fit, c.parms, c.fixed);
    const double before = fit->Error();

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

// A failed run whose error is finite could find no descent; one whose error
// is not finite failed for that.
TEST_F(LMFitTest, RunOutcomes) {
  struct Case {
    const char *what;
    std::vector<double> parms;
    std::vector<int> fixed;
    int points;
    int result;
    bool finite;
  };
  const Case cases[] = {
      {"every parameter fixed", {10, 5, 1.2}, {1, 1, 1}, 17, 2, true},
      {"no data", {10, 5, 1.2}, {0, 0, 0}, 0, 2, true},
      {"error not finite at the start", {10, 5, 0}, {0, 0, 0}, 17, 2, false},
      {"no complete term", {10, 5}, {0, 0}, 17, 2, true},
      {"a zero Jacobian: no free parameter moves the model", {0, 5, 1.2}, {1, 0, 0}, 17, 2, true},
      {"converges", {12, 5.5, 1.0}, {0, 0, 0}, 17, 0, true},
  };
  for (const Case &c : cases) {
    Cpelkolib own;
    Cfit *fit = own.AddFit("fit", "Gauss");
    AddGaussData(fit, {{10, 5, 1.2}}, c.points);
    AddParms(fit, c.parms, c.fixed);
    EXPECT_EQ(fit->LMFit(), c.result) << c.what;
    EXPECT_EQ(std::isfinite(fit->Error()), c.finite) << c.what;
    EXPECT_EQ(fit->GetLMErrorState(), c.result == 0 ? 1 : 0) << c.what;
    int nFunc = -1, nJac = -1;
    fit->GetLMEvaluations(&nFunc, &nJac);
    if (c.result == 0) {
      EXPECT_GT(fit->GetCount(), 0) << c.what;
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
  fit->SetLMParm(2, 1e-10);
  int maxIter = 0;
  double tol = 0;
  fit->GetLMParm(&maxIter, &tol);
  EXPECT_EQ(maxIter, 2);
  EXPECT_EQ(tol, 1e-10);
  EXPECT_EQ(fit->LMFit(), kFitIterationLimit);
  EXPECT_EQ(fit->GetCount(), 2);
  // The errors of where it stopped are still given.
  EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsAvailable);
  // With room to converge, the same run says so.
  fit->SetLMParm(kLMMaxIterationsDefault, 1e-10);
  EXPECT_EQ(fit->LMFit(), kFitFinished);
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
    EXPECT_EQ(fit->LMFit(), c.moves ? kFitFinished : kFitIterationLimit)
        << c.maxIter << " " << c.tol;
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
  for (int j = 0; j < 60; ++j) {
    const double x = j;
    fit->AddData(x, 40 * std::exp(-0.5 * (x - 30) * (x - 30) / 9.0) +
                        30 * std::exp(-0.5 * (x - 42) * (x - 42) / 4.0) + 20 * std::exp(-x / 40) +
                        0.5 * std::sin(j * 12.9898));
  }
  AddParms(
      fit,
      {kShapeVoigt, 13.417979046698179, 33.370733947342799, 8.3965196950648355, 2.7163367399339631,
       kShapeVoigt, 62.800279403843547, 14.986675405002568, 3.4186466052722251, 8.5323632216729042,
       kShapeExponential, 23.729690284278178, 30.644252895150647, 0, 0},
      {});
  std::atomic<bool> done = false;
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
  fit->UpdateParm(0, 1, mu + 0.1, 0);
  EXPECT_EQ(fit->GetLMErrorState(), 0);
  double se = -1;
  EXPECT_EQ(fit->GetLMError(0, 0, &se), 0);
  fit->UpdateParm(0, 1, mu, 1);
  EXPECT_EQ(fit->GetLMErrorState(), 0) << "a parameter fixed since the run";
  fit->UpdateParm(0, 1, mu, 0);
  EXPECT_EQ(fit->GetLMErrorState(), 1);
  fit->AddData(20, 0);
  EXPECT_EQ(fit->GetLMErrorState(), 0);

  // Three points for three free parameters leave no degree of freedom.
  Cfit *exact = lib.AddFit("exact", "Gauss");
  AddGaussData(exact, {{10, 5, 1.2}}, 3);
  AddParms(exact, {12, 2, 1.0}, {});
  exact->LMFit();
  EXPECT_EQ(exact->GetLMErrorState(), 3);
  EXPECT_EQ(exact->GetLMError(0, 0, &se), 0);
}

// Runs LMFit on a worker thread and stops it if it has not ended after a
// generous time; true when the run ended by itself. The runs take well under
// a second in an optimised build, but a sanitizer build on a loaded machine
// is a hundred times slower.
bool EndsByItself(Cfit &fit, int &result) {
  std::future<int> run = std::async(std::launch::async, [&fit] { return fit.LMFit(); });
  const bool ended = run.wait_for(std::chrono::seconds(300)) == std::future_status::ready;
  if (!ended) fit.SetStop();
  result = run.get();
  return ended;
}

// Starts from which a step cut short by Limit went uphill and was retried
// for ever: three Gaussians on three peaks (an amplitude driven towards 0),
// and sines whose phase is held in [0, π/2]. One start leads two terms of
// opposite sign apart without end; that run ends at its iteration limit.
TEST_F(LMFitTest, RunsFromStartsAtTheLimitsEndByThemselves) {
  struct Case {
    const char *type;
    std::vector<double> start;
  };
  const Case cases[] = {
      {"Gauss", {3.79288, 5.92845, 1.53038, 5.56559, 6.02763, 1.81589, 3.7693, 8.47252, 0.94731}},
      {"Gauss", {6.30218, 9.00621, 1.19446, 1.53617, 9.72684, 1.81124, 4.7889, 6.09036, 1.49546}},
      {"Gauss", {6.16698, 1.39226, 1.0282, 3.64451, 1.92795, 1.61265, 3.99137, 3.09672, 1.34017}},
      {"Gauss",
       {3.46761, 1.29175, 0.556166, 0.94626, 2.55474, 1.31988, 2.87798, 0.214362, 0.85463}},
      {"Gauss", {4.92653, 7.73476, 0.779909, 5.99585, 4.6809, 1.77702, 3.04363, 2.72301, 1.23664}},
      {"Gauss",
       {5.23308, 2.18122, 0.492784, 1.9907, 1.55231, 0.450041, 3.33846, 8.12934, 0.664829}},
      {"Sin", {1.59372, 0.0444578, 1.54967}},
      {"Sin", {0.0784066, 0.516698, 0.364933}},
      {"Sin", {0.204114, 0.849721, 1.09651}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.start));
    Cpelkolib own;
    Cfit *fit = own.AddFit("fit", c.type);
    const bool gauss = std::string(c.type) == "Gauss";
    for (int j = 0; j < (gauss ? 300 : 200); ++j) {
      double x, y = Noise(j);
      if (gauss) {
        x = j / 30.0;
        for (const Gauss &g : {Gauss{3, 3, 0.6}, Gauss{5, 5, 0.9}, Gauss{2, 7, 0.5}})
          y += g.Value(x);
      } else {
        x = 0.05 * j;
        y += 2 * std::sin(1.3 * x + 1.2) + 0.7 * std::sin(3.1 * x + 0.2);
      }
      fit->AddData(x, y);
    }
    AddParms(fit, c.start, {});
    const double before = fit->Error();

    int result = -1;
    ASSERT_TRUE(EndsByItself(*fit, result));
    EXPECT_TRUE(result == kFitFinished || result == kFitIterationLimit) << result;
    EXPECT_LE(fit->Error(), before);
    for (int t = 0; t < fit->GetnExp(); ++t) {
      const double *p = fit->parm + 3 * t;
      if (gauss) {
        EXPECT_GE(p[0], 0) << "term " << t;
      } else {
        EXPECT_GE(p[2], 0) << "term " << t;
        EXPECT_LE(p[2], std::numbers::pi / 2) << "term " << t;
      }
    }
  }
}

// A dip that a second Gaussian could follow only with a negative amplitude:
// the run must end at the optimum with that amplitude held at 0, which is
// the optimum of the first term alone.
TEST_F(LMFitTest, ConvergesWithAParameterHeldAtItsLimit) {
  const std::vector<double> start = {4, 5.2, 1.1, 1, 2.2, 0.6};
  double error[3] = {};
  for (int terms : {2, 1}) {
    Cpelkolib own;
    Cfit *fit = own.AddFit("fit", "Gauss");
    for (int j = 0; j < 200; ++j) {
      const double x = 0.05 * j;
      fit->AddData(x, Gauss{5, 5, 1}.Value(x) - Gauss{0.5, 2, 0.5}.Value(x) + 0.4 * Noise(j));
    }
    AddParms(fit, std::vector<double>(start.begin(), start.begin() + 3 * terms), {});
    int result = -1;
    ASSERT_TRUE(EndsByItself(*fit, result));
    EXPECT_EQ(result, kFitFinished);
    error[terms] = fit->Error();
    if (terms == 2) {
      EXPECT_EQ(Parm(fit, 3), 0);
      fit->DError();
      EXPECT_GT(fit->dparm[3], 0) << "the error falls only towards negative amplitudes";
    }
  }
  EXPECT_NEAR(error[2], error[1], 1e-9 * error[1]);
}

// A peak that would fit best beyond its model's range: a pseudo-Voigt η
// above 1 or below 0 (the run ends with η clamped there), a Voigt peak of a
// Lorentzian with its Gaussian width at 0 (the errors are asked for there).
// The parameter held at its limit is flagged and left out like a fixed one:
// the others get the errors they have with it fixed.
TEST_F(LMFitTest, AParameterHeldAtALimitIsLeftOutOfTheErrors) {
  struct Case {
    const char *what;
    std::vector<double> truth, start;  // one Peaks term; a constant background follows
    bool run;
    int slot, side;
  };
  const Case cases[] = {
      {"eta above 1", {2, 10, 5, 1, 1.3}, {2, 8, 5.2, 1.3, 0.5}, true, 4, 1},
      {"eta below 0", {2, 10, 5, 1, -0.3}, {2, 8, 5.2, 1.3, 0.5}, true, 4, -1},
      {"Gaussian width 0", {3, 10, 5, 0, 1}, {3, 10.2, 5.05, 0, 0.9}, false, 3, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Cpelkolib own;
    Cfit *truth = own.AddFit("truth", "Peaks");
    Cfit *fit = own.AddFit("fit", "Peaks");
    Cfit *twin = own.AddFit("twin", "Peaks");
    AddParms(truth, c.truth, {});
    AddParms(truth, {4, 1, 0, 0, 0}, {});
    for (int j = 0; j < 81; ++j) {
      const double x = 0.125 * j;
      const double y = truth->Func(x) + Noise(j);
      fit->AddData(x, y);
      twin->AddData(x, y);
    }
    AddParms(fit, c.start, {});
    AddParms(fit, {4, 1.2, 0, 0, 0}, {});
    if (c.run) {
      ASSERT_EQ(fit->LMFit(), kFitFinished);
    } else {
      EXPECT_EQ(fit->CalcErrors(), kLMErrorsAvailable);
    }
    ASSERT_EQ(fit->GetLMErrorState(), kLMErrorsAvailable);
    EXPECT_EQ(Parm(fit, c.slot), c.side > 0 ? 1 : 0);
    for (int k = 0; k < 10; ++k) {
      double value, grad;
      int fixed;
      fit->GetParm(k / 5, k % 5, &value, &grad, &fixed);
      twin->AddParm(value, fixed || k == c.slot);
      EXPECT_EQ(fit->GetLMAtLimit(k / 5, k % 5), k == c.slot ? c.side : 0) << k;
    }
    double stdErr = 0;
    EXPECT_EQ(fit->GetLMError(0, c.slot, &stdErr), 0);
    ASSERT_EQ(twin->CalcErrors(), kLMErrorsAvailable);
    for (int k = 0; k < 10; ++k) {
      double expected = 0;
      if (!twin->GetLMError(k / 5, k % 5, &expected)) continue;
      ASSERT_EQ(fit->GetLMError(k / 5, k % 5, &stdErr), 1) << k;
      EXPECT_NEAR(stdErr, expected, 1e-9 * expected) << k;
    }
    // The flag belongs to the parameters it was found at.
    fit->UpdateParm(0, c.slot, 0.5, 0);
    EXPECT_EQ(fit->GetLMAtLimit(0, c.slot), 0);
  }
}

// Absolute errors are those of the covariance unscaled: the scaled ones
// over the square root of the reduced χ²; switching back brings the scaled
// ones, and a change of the setting outdates the errors of a run.
TEST_F(LMFitTest, AbsoluteErrorsAreNotScaledByTheReducedChiSquare) {
  Cfit *fit = NewFit("Gauss");
  const int points = 17;
  AddGaussData(fit, {{10, 5, 1.2}}, points);
  AddParms(fit, {12, 5.5, 1.0}, {});
  EXPECT_EQ(fit->GetErrorScaling(), kErrorsScaled);
  ASSERT_EQ(fit->LMFit(), kFitFinished);
  double scaled[3];
  for (int j = 0; j < 3; ++j) ASSERT_EQ(fit->GetLMError(0, j, &scaled[j]), 1);
  const double redchi = fit->Error() / (points - 3);
  fit->SetErrorScaling(kErrorsAbsolute);
  EXPECT_EQ(fit->GetErrorScaling(), kErrorsAbsolute);
  EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsNone);
  ASSERT_EQ(fit->CalcErrors(), kLMErrorsAvailable);
  for (int j = 0; j < 3; ++j) {
    double absolute = 0;
    ASSERT_EQ(fit->GetLMError(0, j, &absolute), 1);
    EXPECT_NEAR(absolute, scaled[j] / std::sqrt(redchi), 1e-9 * absolute) << j;
  }
  fit->SetErrorScaling(7);  // not a mode: scaled
  EXPECT_EQ(fit->GetErrorScaling(), kErrorsScaled);
  ASSERT_EQ(fit->CalcErrors(), kLMErrorsAvailable);
  double again = 0;
  ASSERT_EQ(fit->GetLMError(0, 0, &again), 1);
  EXPECT_NEAR(again, scaled[0], 1e-12 * again);
}

// Eight overlapping pseudo-Voigt peaks, three of whose η end at a limit:
// the run reaches the minimum in few steps, where a second run finds no
// lower error, and the held η are flagged.
TEST_F(LMFitTest, APowderPatternReachesItsMinimumInFewSteps) {
  const PowderPattern pattern = MakePowderPattern();
  Cfit *fit = NewFit("Peaks");
  for (size_t j = 0; j < pattern.x.size(); ++j) fit->AddData(pattern.x[j], pattern.y[j]);
  AddParms(fit, pattern.start, {});
  ASSERT_EQ(fit->LMFit(), kFitFinished);
  EXPECT_LT(fit->GetCount(), 60);
  const double error = fit->Error();
  ASSERT_EQ(fit->LMFit(), kFitFinished);
  EXPECT_GT(fit->Error(), error * (1 - 1e-9));
  int held = 0;
  for (int t = 0; t < 8; ++t) {
    const double eta = fit->parm[5 * t + 4];
    const int side = fit->GetLMAtLimit(t, 4);
    EXPECT_EQ(side, eta == 0 ? -1 : eta == 1 ? 1 : 0) << "term " << t;
    held += side != 0;
  }
  EXPECT_GE(held, 2);
}

// A straight line a + b·x, through the virtual path, on 40,000 points: its
// Jacobian goes in five blocks of rows, its residuals in five chunks. Row
// call number `gate` of the residuals or of the Jacobian holds the run until
// the test releases it.
class CGatedRows : public Cfit {
 public:
  CGatedRows(bool gateJacobian, int gate) : gateJacobian_(gateJacobian), gate_(gate) {
    nParm = 2;
    for (int j = 0; j < 40000; ++j) AddData(j * 1e-3, 2 + 0.5 * j * 1e-3 + Noise(j));
    AddParm(0, 0);
    AddParm(0, 0);
  }
  const char *GetType() override { return "GatedRows"; }
  const char *GetFormula() override { return "a + b*x\r\n"; }
  double FuncTerm(double x, int, double *p) override { return p[0] + p[1] * x; }
  void DFuncTerm(double x, int, double *, double *d) override {
    d[0] = 1;
    d[1] = x;
  }

  std::atomic<int> residualCalls{0}, jacobianCalls{0};
  std::atomic<bool> reached{false}, release{false};

 protected:
  void LimitTerm(double *) override {}
  void ResidualRows(int begin, int end, double *f) override {
    Hold(++residualCalls, !gateJacobian_);
    Cfit::ResidualRows(begin, end, f);
  }
  void JacobianRows(int begin, int end, const int *cols, int nCols, double *jac, long ld,
                    double *scratch) override {
    Hold(++jacobianCalls, gateJacobian_);
    Cfit::JacobianRows(begin, end, cols, nCols, jac, ld, scratch);
  }

 private:
  void Hold(int call, bool gated) {
    if (!gated || call != gate_) return;
    reached = true;
    while (!release) std::this_thread::yield();
  }
  const bool gateJacobian_;
  const int gate_;
};

// A stop request inside the Jacobian or the residuals of a trial step ends
// the run before another block or chunk of rows, at the last accepted point
// (here the start).
TEST_F(LMFitTest, StopOnLargeDataEndsBeforeTheNextRows) {
  const struct {
    const char *what;
    bool gateJacobian;
    int gate;
    int residualCalls, jacobianCalls;
  } cases[] = {
      {"second block of the first Jacobian", true, 2, 5, 2},
      {"second chunk of the first trial step", false, 7, 7, 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    CGatedRows line(c.gateJacobian, c.gate);
    int result = -1;
    std::thread worker([&] { result = line.LMFit(); });
    while (!line.reached) std::this_thread::yield();
    line.SetStop();
    line.release = true;
    worker.join();
    EXPECT_EQ(result, kFitStopped);
    EXPECT_EQ(line.residualCalls, c.residualCalls);
    EXPECT_EQ(line.jacobianCalls, c.jacobianCalls);
    EXPECT_EQ(Parm(&line, 0), 0);
    EXPECT_EQ(Parm(&line, 1), 0);
    EXPECT_EQ(line.GetCount(), 0);
  }
}

// On large data the Jacobian goes in blocks over the machine's cores: the
// same numbers on any number of threads, and a stationary end.
TEST_F(LMFitTest, LargeDataGivesTheSameFitOnAnyNumberOfThreads) {
  const std::vector<Gauss> terms = {{3, 3, 0.6}, {5, 5, 0.9}, {2, 7, 0.5}};
  std::vector<double> first;
  for (int threads : {1, 2, 0}) {
    SCOPED_TRACE(threads);
    SetWorkerLimit(threads);
    Cpelkolib own;
    Cfit *fit = own.AddFit("fit", "Gauss");
    for (int j = 0; j < 60000; ++j) {
      const double x = j / 6000.0;
      double y = Noise(j);
      for (const Gauss &g : terms) y += g.Value(x);
      fit->AddData(x, y);
    }
    AddParms(fit, {3.45, 3.3, 0.51, 4.25, 4.5, 1.08, 2.4, 7.7, 0.575}, {});
    ASSERT_EQ(fit->LMFit(), kFitFinished);
    EXPECT_EQ(fit->GetLMErrorState(), kLMErrorsAvailable);
    const std::vector<double> got(fit->parm, fit->parm + 9);
    if (first.empty()) first = got;
    EXPECT_EQ(got, first);

    // J^T r vanishes to rounding, in each parameter's own scale.
    fit->DError();
    double ssr = fit->Error();
    for (int k = 0; k < 9; ++k) {
      const Gauss g{got[k / 3 * 3], got[k / 3 * 3 + 1], got[k / 3 * 3 + 2]};
      double colNorm = 0;
      for (int j = 0; j < fit->nData; ++j) {
        double d[3];
        g.Derivs(fit->x[j], d);
        colNorm += d[k % 3] * d[k % 3];
      }
      EXPECT_LT(std::abs(fit->dparm[k]), 1e-6 * std::sqrt(ssr * colNorm)) << "slot " << k;
    }
  }
  SetWorkerLimit(0);
  EXPECT_NEAR(first[1], 3, 0.01);
}

// More free parameters than LM takes on, or work beyond the memory it may
// use: refused, with nothing changed.
TEST_F(LMFitTest, RefusesProblemsTooLargeForIt) {
  for (int fixedSlots : {0, 1}) {
    Cpelkolib own;
    Cfit *fit = own.AddFit("fit", "Gauss");
    AddGaussData(fit, {{10, 5, 1.2}}, 1000);
    for (int t = 0; t < 167; ++t)
      for (double p : {0.1, 1 + 0.1 * t, 1.0}) fit->AddParm(p, t == 0 && fixedSlots && p == 0.1);
    fit->SetLMParm(0, 1e-10);  // no step: only whether it is taken on
    const std::vector<double> before(fit->parm, fit->parm + 501);
    EXPECT_EQ(fit->LMFit(), fixedSlots ? kFitIterationLimit : kFitTooLarge) << 501 - fixedSlots;
    EXPECT_EQ(std::vector<double>(fit->parm, fit->parm + 501), before);
  }
  const struct {
    int points, free;
    bool refused;
  } sizes[] = {
      {1000, 9, false},          {1000000, 60, false},
      {1000, kLMMaxFree, false}, {1000, kLMMaxFree + 1, true},
      {2147483647, 1, true},
  };
  for (const auto &s : sizes)
    EXPECT_EQ(LMTooLarge(s.points, s.free), s.refused) << s.points << " " << s.free;
}

}  // namespace
