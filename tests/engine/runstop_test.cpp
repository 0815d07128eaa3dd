// Runs on a worker thread: a stop request from another thread, and readers
// that take the lock while a run writes parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pelko/pelkolib.h"
#include "tests/engine/linemodel.h"

namespace {

// Holds the worker inside error evaluation number `gate` until the test
// lets it go, so a stop request lands at a known point of the run.
class GatedModel : public ConstModel {
 public:
  explicit GatedModel(int gateAt) : gate(gateAt) {}

  // Runs the minimiser; lets the test go on also when the run ended
  // before reaching the gate.
  int Run(int (Cfit::*minimiser)()) {
    const int result = (this->*minimiser)();
    if (evaluations < gate) reached.set_value();
    return result;
  }

  std::promise<void> reached, release;
  int gate;
  int afterGate = 0;
  std::vector<double> sinceGradient;  // errors evaluated since the last gradient

 protected:
  double SumSquares() override {
    const int n = ++evaluations;
    if (n == gate) {
      reached.set_value();
      release.get_future().wait();
    } else if (n > gate) {
      ++afterGate;
    }
    sinceGradient.push_back(Cfit::SumSquares());
    return sinceGradient.back();
  }
  void AccumulateGradient(double *d) override {
    sinceGradient.clear();
    Cfit::AccumulateGradient(d);
  }
};

void Fill(GatedModel &fit, int terms) {
  for (int j = 0; j < 5; ++j) fit.AddData(j, 1 + j);
  for (int i = 0; i < terms; ++i) fit.AddParm(0.1 * i, 0);
}

// Evaluation 1 is the run's starting error, before the run clears the
// flag; every later one may meet the stop request. The run evaluates
// nothing after it and ends at the best point evaluated on its last line.
TEST(RunStop, ConjugateGradientsEndAtOnceAtTheBestPointOfTheLine) {
  for (int gate = 2; gate <= 40; ++gate) {
    SCOPED_TRACE(gate);
    GatedModel fit(gate);
    Fill(fit, 1);
    fit.SetCGParm(0.1, -1);  // never converges by itself
    std::future<int> run = std::async(std::launch::async, [&] { return fit.Run(&Cfit::CGFit); });
    fit.reached.get_future().wait();
    fit.SetStop();
    fit.release.set_value();
    EXPECT_EQ(run.get(), 1);
    EXPECT_GE(fit.evaluations, gate);
    EXPECT_EQ(fit.afterGate, 0);
    EXPECT_EQ(fit.stop.load(), 1);
    ASSERT_FALSE(fit.sinceGradient.empty());
    const double best = *std::min_element(fit.sinceGradient.begin(), fit.sinceGradient.end());
    EXPECT_EQ(fit.Error(), best);
  }
}

// Annealing stops between two moves: on large data a sweep takes long.
TEST(RunStop, AnnealingStopsBetweenMoves) {
  for (int gate = 2; gate <= 11; ++gate) {
    SCOPED_TRACE(gate);
    GatedModel fit(gate);
    Fill(fit, 3);
    fit.SetSAParm(0.1, 1, 0, 10);  // a total of 0 is never reached
    std::future<int> run = std::async(std::launch::async, [&] { return fit.Run(&Cfit::SAFit); });
    fit.reached.get_future().wait();
    fit.SetStop();
    fit.release.set_value();
    EXPECT_EQ(run.get(), 1);
    // Three moves per sweep after the starting evaluation; the sweep the
    // stop interrupts does not count.
    EXPECT_EQ(fit.evaluations, gate);
    EXPECT_EQ(fit.GetCount(), (gate - 1) / 3);
  }
}

// F = p², over data of several chunks, whose model holds the worker at its
// `gate`-th value until the test lets it go: a stop request then lands
// inside one evaluation of the data. (Not linear: LM takes several steps.)
class GatedPoints : public ConstModel {
 public:
  GatedPoints(long gateAt, bool threadSafe) : gate(gateAt) { threadSafeTerms = threadSafe; }

  double FuncTerm(double, int, double *p) override {
    const long n = ++values;
    if (n == gate) {
      reached.set_value();
      release.get_future().wait();
    }
    return p[0] * p[0];
  }
  void DFuncTerm(double, int, double *p, double *d) override { d[0] = 2 * p[0]; }

  std::promise<void> reached, release;
  const long gate;
  std::atomic<long> values{0};
};

// On data of many chunks, one evaluation takes long: a stop request ends
// it within the chunks under way, on one thread or several, and the run
// ends stopped at a point whose error is a number.
TEST(RunStop, AStopCutsALargeEvaluationShort) {
  constexpr int points = 20 * 8192;
  const struct {
    const char *name;
    int (Cfit::*run)();
  } runs[] = {{"SA", &Cfit::SAFit}, {"CG", &Cfit::CGFit}, {"LM", &Cfit::LMFit}};
  for (const auto &r : runs) {
    for (bool threadSafe : {false, true}) {
      SCOPED_TRACE(std::string(r.name) + (threadSafe ? " on the pool" : " on one thread"));
      // Past the evaluations before the run clears its stop flag (the
      // error and the gradient of the start), into the run's own.
      GatedPoints fit(3L * points + 1000, threadSafe);
      for (int j = 0; j < points; ++j) fit.AddData(j, 1 + j % 7);
      fit.AddParm(0.5, 0);
      fit.SetCGParm(0.1, -1);
      fit.SetSAParm(0.1, 1, 0, 10);
      std::future<int> run = std::async(std::launch::async, [&] { return (fit.*r.run)(); });
      fit.reached.get_future().wait();
      fit.SetStop();
      const long atStop = fit.values;
      fit.release.set_value();
      EXPECT_EQ(run.get(), kFitStopped);
      // The chunks under way end: one per thread at most.
      EXPECT_LE(fit.values - atStop, 8L * 8192) << "values after the stop";
      EXPECT_TRUE(std::isfinite(fit.Error()));
    }
  }
}

std::unique_ptr<Cfit> MakeTwoGaussians() {
  std::unique_ptr<Cfit> fit(Cgauss::Create());
  for (int i = 0; i < 300; ++i) {
    const double x = -5 + i / 30.0, u = x + 1, v = x - 1.5;
    fit->AddData(x, 2 * std::exp(-u * u / 0.5) + std::exp(-v * v / 2));
  }
  for (double p : {1.0, -0.5, 0.8, 1.0, 1.0, 1.0}) fit->AddParm(p, 0);
  return fit;
}

// What a run dialog's timer and the graph do while the run writes
// parameters: under the lock, read parameters, evaluate the model and read
// the settings. (dparm is the run's own: it is written without the lock.)
// The count only grows and the temperature only falls.
void WatchUnderLock(Cfit &fit, std::future<int> &run) {
  int lastCount = 0;
  double lastTemp = HUGE_VAL;
  while (run.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    {
      std::lock_guard<std::recursive_mutex> guard(fit.lock);
      double temp, var;
      int total, cool;
      fit.GetSAParm(&var, &temp, &total, &cool);
      fit.Func_i(fit.parm[1], 0);
      fit.Error();
      fit.Correlation();
      EXPECT_LE(temp, lastTemp);
      lastTemp = temp;
    }
    const int count = fit.GetCount();
    EXPECT_GE(count, lastCount);
    lastCount = count;
    std::this_thread::yield();
  }
}

TEST(RunWatch, ReadersUnderTheLockSeeConsistentParameters) {
  auto cg = MakeTwoGaussians();
  std::future<int> cgRun = std::async(std::launch::async, [&] { return cg->CGFit(); });
  WatchUnderLock(*cg, cgRun);
  EXPECT_EQ(cgRun.get(), 0);

  auto sa = MakeTwoGaussians();
  sa->SetSAParm(0.02, 1e-3, 300, 50);
  std::future<int> saRun = std::async(std::launch::async, [&] { return sa->SAFit(); });
  WatchUnderLock(*sa, saRun);
  EXPECT_EQ(saRun.get(), 0);
  EXPECT_EQ(sa->GetCount(), 300);
}

}  // namespace
