// Conjugate-gradient fitting: the line search on a known line, runs to
// known optima, fixed parameters, and the ends where no progress is possible.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/linesearch.h"
#include "pelko/pelkolib.h"
#include "tests/engine/linemodel.h"
#include "tests/support/testdata.h"

namespace {

TEST(Bracket, BracketsByParabolicStepAndGoldenExtension) {
  ConstModel line;
  line.MakeLine(3);
  double a[3] = {0, 0.1, 0}, f[3];
  Bracket(line, a, f);
  EXPECT_EQ(line.evaluations, 5);
  EXPECT_NEAR(a[0], 0.2618034, 1e-7);
  EXPECT_NEAR(a[1], 3.0, 1e-12);
  EXPECT_NEAR(a[2], 7.4304952, 1e-7);
  EXPECT_NEAR(f[0], 7.4977, 1e-4);
  EXPECT_NEAR(f[1], 0.0, 1e-20);
  EXPECT_NEAR(f[2], 19.6293, 1e-4);
}

TEST(Bracket, StepsOnceFromAFirstTripleThatAlreadyBrackets) {
  ConstModel line;
  line.MakeLine(0.03);  // the first step overshoots the minimum
  double a[3] = {0, 0.1, 0}, f[3];
  Bracket(line, a, f);
  // One parabolic step (case A) lands on the minimum of the quadratic.
  EXPECT_EQ(line.evaluations, 4);
  EXPECT_EQ(a[0], 0.0);
  EXPECT_NEAR(a[1], 0.03, 1e-12);
  EXPECT_EQ(a[2], 0.1);
  EXPECT_NEAR(f[1], 0.0, 1e-20);
}

// A stop request ends the search without a further evaluation: on large
// data one evaluation takes long.
TEST(Bracket, StopEndsItWithoutAnotherEvaluation) {
  ConstModel line;
  line.MakeLine(3);
  line.stop = 1;
  double a[3] = {0, 0.1, 0}, f[3];
  Bracket(line, a, f);
  EXPECT_EQ(line.evaluations, 0);
  EXPECT_LE(a[0], a[2]);
  EXPECT_EQ(line.parm[0], 0);
}

TEST(Golden, FindsTheMinimumOfTheBracket) {
  ConstModel line;
  line.MakeLine(3);
  EXPECT_NEAR(Golden(line, 0.2618034, 7.4304952, 1e-6), 3.0, 1e-7);
}

TEST(Golden, EndsWhenTheIntervalCanShrinkNoMore) {
  ConstModel line;
  line.MakeLine(3);
  for (double tol : {0.0, -1.0}) EXPECT_NEAR(Golden(line, 0, 7, tol), 3.0, 1e-7);
}

TEST(LineMinimize, LeavesTheParametersAtThePointFound) {
  ConstModel line;
  line.MakeLine(3);
  bool mended = false;
  const double e = LineMinimize(line, 0.1, 1e-12, &mended);
  EXPECT_NEAR(line.parm[0], 3.0, 1e-5);
  EXPECT_EQ(e, line.Error());
  EXPECT_FALSE(mended);
}

// Along p = t the error falls as 1 − t up to t = 0.5 and then stands on a
// plateau at 2: the bracket reaches far onto the plateau, where the first
// two golden-section points tie and end that search at once.
class PlateauLine : public Cfit {
 public:
  PlateauLine() {
    nParm = 1;
    AddParm(0, 0);
    AddData(0, 0);
    dparm[0] = 1;
    SetLineStart(*this);
    stop = 0;
  }
  const char *GetType() override { return "Plateau"; }
  const char *GetFormula() override { return "\r\n"; }
  double FuncTerm(double, int, double *p) override {
    return p[0] <= 0.5 ? std::sqrt(1 - p[0]) : std::sqrt(2.0);
  }
  void DFuncTerm(double, int, double *, double *d) override { d[0] = 0; }

 protected:
  void LimitTerm(double *) override {}
};

TEST(LineMinimize, NeverEndsAboveTheLineOrigin) {
  PlateauLine plain;
  double a[3] = {0, 0.1, 0}, f[3];
  Bracket(plain, a, f);
  EXPECT_GT(LineError(plain, Golden(plain, a[0], a[2], 1e-12)), 1.5);

  PlateauLine line;
  bool mended = false;
  const double e = LineMinimize(line, 0.1, 1e-12, &mended);
  EXPECT_TRUE(mended);
  // The best point evaluated: the first golden extension of the bracket.
  const double t = 0.1 + 0.1 * (1 + (std::sqrt(5.0) - 1) / 2);
  EXPECT_EQ(line.parm[0], t);
  EXPECT_EQ(e, 1 - t);
  EXPECT_EQ(line.Error(), e);
}

// A Gaussian with known parameters, sampled without noise.
class GaussFit : public ::testing::Test {
 protected:
  void SetUp() override {
    fit.reset(Cgauss::Create());
    for (int i = 0; i < 200; ++i) {
      const double x = -5 + 0.05 * i, u = x - 0.7;
      fit->AddData(x, 3.0 / (1.2 * std::sqrt(2 * 3.141592653589793)) * std::exp(-u * u / 2.88));
    }
    for (double p : {2.5, 0.5, 1.0}) fit->AddParm(p, 0);
  }
  std::unique_ptr<Cfit> fit;
};

TEST_F(GaussFit, ConvergesToTheTrueParameters) {
  ASSERT_EQ(fit->stop.load(), 1);  // idle; the run clears the flag
  EXPECT_EQ(fit->CGFit(), 0);
  EXPECT_EQ(fit->stop.load(), 0);
  EXPECT_GT(fit->GetCount(), 0);
  EXPECT_NEAR(fit->parm[0], 3.0, 1e-7);
  EXPECT_NEAR(fit->parm[1], 0.7, 1e-7);
  EXPECT_NEAR(fit->parm[2], 1.2, 1e-7);
  EXPECT_LT(fit->Error(), 1e-12);
}

TEST_F(GaussFit, FixedParametersKeepTheirValues) {
  fit->UpdateParm(0, 1, 0.55, 1);
  EXPECT_EQ(fit->CGFit(), 0);
  EXPECT_EQ(fit->parm[1], 0.55);
  EXPECT_NE(fit->parm[0], 2.5);
  // The free ones reach the optimum of the reduced problem: no descent left
  // in their directions.
  fit->DError();
  EXPECT_NEAR(fit->dparm[0], 0, 1e-6);
  EXPECT_NEAR(fit->dparm[2], 0, 1e-6);
}

// Where a line offers no progress the run ends by its convergence test at
// once, with the parameters where they were.
TEST_F(GaussFit, EndsWithoutProgressWhereNoneIsPossible) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    const char *what;
    double inc;
    bool fixAll;
  } cases[] = {
      {"every parameter fixed", 0.1, true},    {"zero increment", 0.0, false},
      {"infinite increment", inf, false},      {"NaN increment", nan, false},
      {"overflowing increment", 1e308, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fit->ClearParm();
    for (double p : {2.5, 0.5, 1.0}) fit->AddParm(p, c.fixAll);
    const double before = fit->Error();
    fit->SetCGParm(c.inc, 1e-20);
    EXPECT_EQ(fit->CGFit(), 0);
    EXPECT_EQ(fit->GetCount(), 0);
    EXPECT_EQ(fit->Error(), before);
    EXPECT_EQ(fit->parm[0], 2.5);
    EXPECT_EQ(fit->parm[1], 0.5);
    EXPECT_EQ(fit->parm[2], 1.0);
  }
}

TEST(CGFit, AtTheMinimumTheRunConvergesInItsFirstIteration) {
  ConstModel fit2;
  for (double y : {1.0, 2.0, 3.0}) fit2.AddData(y, y);
  fit2.AddParm(2.0, 0);  // the mean: the gradient is exactly zero
  EXPECT_EQ(fit2.CGFit(), 0);
  EXPECT_EQ(fit2.GetCount(), 0);
  EXPECT_EQ(fit2.parm[0], 2.0);
}

// With a tolerance of zero or below the run may not converge by its test;
// it goes on at the optimum, its parameters finite, until stopped.
TEST_F(GaussFit, NonPositiveToleranceRunsUntilStopped) {
  for (double tol : {0.0, -1.0}) {
    fit->ClearParm();
    for (double p : {2.5, 0.5, 1.0}) fit->AddParm(p, 0);
    fit->SetCGParm(0.1, tol);
    std::future<int> run = std::async(std::launch::async, [&] { return fit->CGFit(); });
    while (fit->GetCount() < 100 &&
           run.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      std::this_thread::yield();
    fit->SetStop();
    const int result = run.get();
    EXPECT_TRUE(result == 1 || (tol == 0 && result == 0)) << result;
    EXPECT_NEAR(fit->parm[0], 3.0, 1e-6);
    EXPECT_NEAR(fit->parm[1], 0.7, 1e-6);
    EXPECT_NEAR(fit->parm[2], 1.2, 1e-6);
  }
}

// Non-finite parameters or data, and gradients that are not finite, end
// the run with result 2 before any parameter is moved.
TEST(CGFit, NonFiniteInputsEndWithResultTwo) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  for (CreateFunc create : {Cgauss::Create, Cpoisson::Create, Clognormal::Create, Cpoly::Create,
                            Cexp::Create, Cpower::Create, Csin::Create}) {
    for (double bad : {nan, inf}) {
      std::unique_ptr<Cfit> fit(create());
      SCOPED_TRACE(fit->GetType());
      for (int j = 0; j < 10; ++j) fit->AddData(0.5 + 0.2 * j, 1 + 0.1 * j);
      fit->AddParm(bad, 0);
      for (int k = 1; k < fit->GetnParm(); ++k) fit->AddParm(0.5, 0);
      EXPECT_EQ(fit->CGFit(), 2);
      for (int k = 1; k < fit->GetnParm(); ++k) EXPECT_EQ(fit->parm[k], 0.5);

      fit->ClearParm();
      for (int k = 0; k < fit->GetnParm(); ++k) fit->AddParm(0.5, 0);
      fit->AddData(1, bad);
      EXPECT_EQ(fit->CGFit(), 2);
      for (int k = 0; k < fit->GetnParm(); ++k) EXPECT_EQ(fit->parm[k], 0.5);
    }
  }
  // A Poisson rate of 0 gives a finite error but a NaN gradient (ln 0 · 0).
  std::unique_ptr<Cfit> fit(Cpoisson::Create());
  for (int j = 0; j < 10; ++j) fit->AddData(j, 1);
  for (double p : {1.0, 0.0, 0.0}) fit->AddParm(p, 0);
  ASSERT_TRUE(std::isfinite(fit->Error()));
  EXPECT_EQ(fit->CGFit(), 2);
  EXPECT_EQ(fit->parm[1], 0.0);
}

// Three Gaussians on 1000 noisy points from 10–20 % off: with a first step
// small enough not to overshoot, the run reaches the reference optimum.
TEST(CGFit, ReachesTheReferenceOptimumOfThreeGaussians) {
  std::ifstream in(TestDataPath("synthetic/gauss3_M1000.txt"));
  ASSERT_TRUE(in) << "reference data not found";
  std::unique_ptr<Cfit> fit(Cgauss::Create());
  double x, y;
  while (in >> x >> y) fit->AddData(x, y);
  ASSERT_EQ(fit->GetnData(), 1000);
  for (double p : {3.45, 3.3, 0.51, 4.25, 4.5, 1.08, 2.4, 7.7, 0.575}) fit->AddParm(p, 0);
  fit->SetCGParm(0.001, 1e-20);
  EXPECT_EQ(fit->CGFit(), 0);
  EXPECT_NEAR(fit->Error(), 0.5069236549851596, 1e-9);
  const double best[] = {3.0083599508110646, 3.0014697080514074, 0.6017673656200873,
                         4.996513141714798,  5.006465632393745,  0.9000178088677779,
                         1.9883979244637882, 7.004265072037752,  0.4982810431787194};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(fit->parm[k], best[k], 1e-5) << "slot " << k;
}

// Two Gaussian peaks on a sloping line, with noise, started where Guess
// starts them: the first steps go past the valley (for Gauss peaks into a
// width clamped to 0, whose error is not a number), and the run still ends
// where Levenberg-Marquardt does.
TEST(CGFit, FitsPeaksOnABackgroundFromAGuessedStart) {
  const std::vector<std::vector<double>> starts = {
      {0, 1003.02, 34.9995, 4.78974, 0, 0, 451.752, 51.9956, 3.62846, 0, 5, 20.0642, 0.299061, 0,
       0},
      {1, 1480.11, 34.9995, 4.78974, 0, 1, 666.634, 51.9956, 3.62846, 0, 5, 20.0642, 0.299061, 0,
       0},
      {1, 1570.78, 35.0062, 4.91051, 0, 0, 535.535, 52.0014, 3.90119, 0, 4, 23.6158, 0, 0, 0},
  };
  const auto make = [](const std::vector<double> &start) {
    std::unique_ptr<Cfit> fit(Cpeaks::Create());
    for (int j = 0; j < 300; ++j) {
      const double x = 10 + 0.25 * j, a = (x - 35) / 2.0, b = (x - 52) / 1.5;
      const double hash = std::sin(j * 12.9898 + 78.233) * 43758.5453;
      const double noise = hash - std::floor(hash) - 0.5;
      fit->AddData(x,
                   200 * std::exp(-a * a / 2) + 120 * std::exp(-b * b / 2) + 20 + 0.3 * x + noise);
    }
    for (double p : start) fit->AddParm(p, 0);
    return fit;
  };
  for (const std::vector<double> &start : starts) {
    SCOPED_TRACE(testing::PrintToString(start));
    auto lm = make(start), cg = make(start);
    ASSERT_EQ(lm->LMFit(), kFitFinished);
    EXPECT_EQ(cg->CGFit(), kFitFinished);
    EXPECT_GT(cg->GetCount(), 0);
    EXPECT_NEAR(cg->Error(), lm->Error(), 1e-6 * lm->Error());
  }
}

// Two Gaussians on 400 points, and the run of the plain rules built from the
// line search's parts: each line ends where Golden ends it, even above the
// line's origin.
class TwoGaussians : public ::testing::TestWithParam<double> {
 protected:
  static std::unique_ptr<Cfit> Make(const std::vector<double> &start, double inc) {
    std::unique_ptr<Cfit> fit(Cgauss::Create());
    const double rootTwoPi = std::sqrt(6.283185307179586);
    for (int j = 0; j < 400; ++j) {
      const double x = j / 20.0, a = x - 7, b = x - 13;
      fit->AddData(x, 30 / (1.5 * rootTwoPi) * std::exp(-a * a / (2 * 1.5 * 1.5)) +
                          20 / rootTwoPi * std::exp(-b * b / 2) + 0.3 * std::sin(13.0 * j));
    }
    for (double p : start) fit->AddParm(p, 0);
    fit->SetCGParm(inc, 1e-20);
    return fit;
  }

  struct Plain {
    int result;
    bool uphill;  // some line ended above its origin
    bool missed;  // the last line found nothing, though its origin is no minimum
  };

  static Plain RunPlain(Cfit &fit) {
    const int n = fit.nExp * fit.nParm;
    std::vector<double> g(n), h(n);
    double fp = fit.Error();
    fit.DError();
    for (int k = 0; k < n; ++k) g[k] = h[k] = fit.dparm[k] = -fit.dparm[k];
    fit.count = 0;
    fit.stop = 0;
    bool uphill = false;
    for (;;) {
      SetLineStart(fit);
      const double origin = LineError(fit, 0);
      double a[3] = {0, fit.cgInc, 0}, f[3];
      CFirstStep first;
      Bracket(fit, a, f, nullptr, &first);
      const double fnew = LineError(fit, Golden(fit, a[0], a[2], fit.cgTol));
      uphill = uphill || fnew > origin;
      if (!std::isfinite(fnew)) return {2, uphill, false};
      if (std::fabs(fnew - fp) <= fit.cgTol) {
        double rate = 0;
        for (int k = 0; k < n; ++k) rate += g[k] * h[k];
        return {0, uphill, !(fnew < fp) && MissedMinimum(first, fp, rate)};
      }
      fp = fnew;
      fit.DError();
      double gg = 0, dgg = 0;
      for (int k = 0; k < n; ++k) {
        gg += g[k] * g[k];
        dgg += (fit.dparm[k] + g[k]) * fit.dparm[k];
      }
      if (gg == 0) return {2, uphill, false};
      for (int k = 0; k < n; ++k) {
        g[k] = -fit.dparm[k];
        h[k] = g[k] + dgg / gg * h[k];
        fit.dparm[k] = h[k];
      }
      ++fit.count;
    }
  }
};

TEST_P(TwoGaussians, NeverEndsAboveItsStartAndReachesTheSameMinimum) {
  const std::vector<std::vector<double>> starts = {
      // at Increment 0.1 the plain rules end these near 2,630, far above
      {28.33974647289142, 6.7573186219669878, 1.5069490040419622, 18.222748343832791,
       13.131823781738058, 0.96172335720621049},
      {30.292881013825536, 7.1299824629444624, 1.5645568094914779, 21.377062976360321,
       13.267184762982652, 1.0715891239698976},
      {29.61596941575408, 6.5591149140615022, 1.3577778683742507, 21.726163454353809,
       13.129122437443584, 1.0895461221691221},
      {25.01923941867426, 6.2719558659009635, 1.5208470121258868, 14.668245031498373,
       13.395471345214172, 0.88517007161863148},
      {32.240576420444995, 6.3155602132901549, 1.6405621994985269, 18.957758286036551,
       13.959905800269917, 0.97550339521840213},
      {34.883771576453, 6.1547968656290317, 1.0686767519451679, 19.935079139657319,
       14.042456206679343, 0.96580896764062341},
      {36.547679720912129, 8.2622231773566455, 1.3064153688959776, 18.157989016734064,
       9.6713997743092488, 1.2820511993020773},
      {30.250980110373348, 8.7719524409621954, 1.7458485449664296, 21.909018697217107,
       15.889335940079764, 0.91976944110356273},
  };
  auto optimum = Make({30, 7, 1.5, 20, 13, 1}, 0);
  ASSERT_EQ(optimum->LMFit(), kFitFinished);
  const double best = optimum->Error();
  int uphillRuns = 0, flatRuns = 0, missedRuns = 0;
  for (const std::vector<double> &start : starts) {
    SCOPED_TRACE(testing::PrintToString(start));
    auto plain = Make(start, GetParam()), fit = Make(start, GetParam());
    const double before = fit->Error();
    const Plain ref = RunPlain(*plain);
    const int result = fit->CGFit();
    EXPECT_LE(fit->Error(), before);
    if (ref.missed) {
      // The plain rules ended on a line whose first step went past the
      // valley, the bracket sought behind the origin; the run searches that
      // line again and goes on below.
      ++missedRuns;
      EXPECT_EQ(result, kFitFinished);
      EXPECT_LT(fit->Error(), plain->Error());
      if (plain->GetCount() == 0) {
        EXPECT_NEAR(fit->Error(), best, 1e-9 * best);
      }
    } else if (!ref.uphill) {
      ++flatRuns;
      EXPECT_EQ(result, ref.result);
      EXPECT_EQ(fit->GetCount(), plain->GetCount());
      for (int k = 0; k < 6; ++k) EXPECT_EQ(fit->parm[k], plain->parm[k]) << "slot " << k;
    } else {
      ++uphillRuns;
      EXPECT_EQ(result, kFitFinished);
      if (ref.result == 0 && plain->Error() < best * (1 + 1e-9)) {
        EXPECT_NEAR(fit->Error(), best, 1e-9 * best);
      }
    }
  }
  EXPECT_GT(uphillRuns, 0);
  // At the longest first step the plain runs that never go uphill all end
  // on a line that missed its minimum.
  EXPECT_GT(GetParam() == 0.1 ? missedRuns : flatRuns, 0);
}

INSTANTIATE_TEST_SUITE_P(Increments, TwoGaussians, ::testing::Values(0.1, 1e-3, 1e-4));

}  // namespace
