// Simulated annealing: step counting, cooling, move sizes and clamping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "pelko/pelkolib.h"
#include "tests/engine/linemodel.h"

namespace {

std::unique_ptr<Cfit> NoisyGauss() {
  std::unique_ptr<Cfit> fit(Cgauss::Create());
  for (int i = 0; i < 100; ++i) {
    const double x = -4 + 0.08 * i, u = x - 0.5;
    fit->AddData(x, 2 * std::exp(-u * u / 2) + 0.01 * std::sin(7.0 * i));
  }
  for (double p : {4.0, 0.0, 1.5}) fit->AddParm(p, 0);
  return fit;
}

TEST(SAFit, CoolsEveryCoolingStepButNotAtTheLastSweep) {
  auto fit = NoisyGauss();
  fit->SetSAParm(0.01, 100, 9, 3);
  EXPECT_EQ(fit->SAFit(), 0);
  EXPECT_EQ(fit->GetCount(), 9);
  double var, temp;
  int total, cool;
  fit->GetSAParm(&var, &temp, &total, &cool);
  EXPECT_EQ(temp, 100 * 0.9 * 0.9);
  EXPECT_EQ(var, 0.01);
  EXPECT_EQ(total, 9);
  EXPECT_EQ(cool, 3);
}

TEST(SAFit, ZeroCoolingStepNeverCools) {
  auto fit = NoisyGauss();
  fit->SetSAParm(0.01, 100, 5, 0);
  EXPECT_EQ(fit->SAFit(), 0);
  EXPECT_EQ(fit->saTemp, 100);
}

TEST(SAFit, OneSweepMovesEachFreeParameterByAtMostTheVariation) {
  auto fit = NoisyGauss();
  fit->UpdateParm(0, 1, 0.0, 1);
  fit->SetSAParm(0.05, 1e6, 1, 1);  // hot: nearly every move is accepted
  const std::vector<double> before(fit->parm, fit->parm + 3);
  EXPECT_EQ(fit->SAFit(), 0);
  EXPECT_EQ(fit->GetCount(), 1);
  EXPECT_LE(std::fabs(fit->parm[0] - before[0]), 0.05);
  EXPECT_LE(std::fabs(fit->parm[2] - before[2]), 0.05);
  EXPECT_EQ(fit->parm[1], before[1]);
}

// At zero temperature only improvements are kept: the error never rises,
// and the fit moves towards the optimum; fixed values never change.
TEST(SAFit, ColdRunOnlyImprovesAndKeepsFixedValues) {
  auto fit = NoisyGauss();
  fit->UpdateParm(0, 1, 0.4, 1);
  const double start = fit->Error();
  fit->SetSAParm(0.05, 0, 2000, 100);
  EXPECT_EQ(fit->SAFit(), 0);
  EXPECT_EQ(fit->parm[1], 0.4);
  EXPECT_LT(fit->Error(), 0.2 * start);
  EXPECT_NEAR(fit->parm[2], 1.0, 0.1);
}

TEST(SAFit, AllFixedOnlyCountsSweeps) {
  auto fit = NoisyGauss();
  for (int k = 0; k < 3; ++k) fit->fix[k] = 1;
  fit->SetSAParm(0.5, 10, 50, 10);
  EXPECT_EQ(fit->SAFit(), 0);
  EXPECT_EQ(fit->GetCount(), 50);
  EXPECT_EQ(fit->parm[0], 4.0);
  EXPECT_EQ(fit->parm[1], 0.0);
  EXPECT_EQ(fit->parm[2], 1.5);
}

// A run whose error is not a number never accepts a move, still ends, and
// says that its error is not finite.
TEST(SAFit, NotANumberErrorRejectsEveryMove) {
  auto fit = NoisyGauss();
  fit->parm[0] = std::nan("");
  fit->SetSAParm(0.1, 10, 20, 5);
  EXPECT_EQ(fit->SAFit(), kFitFailed);
  EXPECT_TRUE(std::isnan(fit->parm[0]));
  EXPECT_EQ(fit->parm[1], 0.0);
  EXPECT_EQ(fit->parm[2], 1.5);
}

// Two runs started within the same second draw the same numbers.
TEST(SAFit, RunsInTheSameSecondRepeat) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto a = NoisyGauss(), b = NoisyGauss();
    a->SetSAParm(0.05, 1, 20, 5);
    b->SetSAParm(0.05, 1, 20, 5);
    const time_t t0 = time(nullptr);
    a->SAFit();
    b->SAFit();
    if (time(nullptr) != t0) continue;  // crossed a second boundary
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a->parm[k], b->parm[k]);
    return;
  }
  GTEST_SKIP() << "every attempt crossed a second boundary";
}

// A constant model that records every error it evaluates: each is the error
// of a point the walk visited (accepted) or tried (rejected, never lower
// than the current one), so the lowest of them is the best point visited.
class RecordingModel : public ConstModel {
 public:
  std::vector<double> errors;

 protected:
  double SumSquares() override {
    errors.push_back(ConstModel::SumSquares());
    return errors.back();
  }
};

// Hot runs wander away from a good start; finished or stopped, a run ends
// at the best point it visited, and a cold run (which only improves) there
// too.
TEST(SAFit, EndsAtTheBestParametersVisited) {
  struct Case {
    const char *what;
    double temperature;
    int total;
  } cases[] = {{"hot, finished", 1e6, 40}, {"cold, finished", 0, 40}, {"hot, stopped", 1e6, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RecordingModel fit;
    for (int j = 0; j < 20; ++j) fit.AddData(j, 3 + 0.01 * j);
    for (double p : {1.0, 1.1, 1.0}) fit.AddParm(p, 0);
    fit.SetSAParm(0.05, c.temperature, c.total, 10);
    int result;
    if (c.total > 0) {
      result = fit.SAFit();
    } else {
      std::future<int> run = std::async(std::launch::async, [&fit] { return fit.SAFit(); });
      while (fit.GetCount() < 30) std::this_thread::yield();
      fit.SetStop();
      result = run.get();
    }
    EXPECT_EQ(result, c.total > 0 ? kFitFinished : kFitStopped);
    const double best = *std::min_element(fit.errors.begin(), fit.errors.end());
    EXPECT_EQ(fit.Error(), best);
    EXPECT_LE(best, fit.errors.front());
  }
}

}  // namespace
