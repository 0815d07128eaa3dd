#include "run/fitworker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "pelko/pelkolib.h"
#include "tests/support/peakfit.h"

namespace {

class FitWorkerTest : public ::testing::Test {
 protected:
  FitWorkerTest() { fit.SetSAParm(0.01, 1, 0, 10); }
  Cpelkolib fitlib;
  Cfit &fit = AddPeak(fitlib, "peak", 11);
};

TEST_F(FitWorkerTest, PublishesTheResultOnlyWhenTheRunIsOver) {
  fit.SetSAParm(0.01, 1, 3, 10);
  CFitWorker worker(fit, RunMethod::SA);
  EXPECT_FALSE(worker.Poll());
  worker.Start();
  ASSERT_TRUE(WaitUntil([&worker] { return worker.Poll().has_value(); }));
  const RunSummary run = *worker.Poll();
  EXPECT_EQ(run.outcome, kFitFinished);
  EXPECT_EQ(run.method, RunMethod::SA);
  EXPECT_EQ(run.count, 3);
  EXPECT_EQ(run.error, fit.Error());
  EXPECT_EQ(run.correlation, fit.Correlation());
  EXPECT_FALSE(run.HitIterationLimit());
}

// The minimiser clears the stop flag as it begins; a stop asked for before
// that must still end the run.
TEST_F(FitWorkerTest, AStopRequestedAtOnceIsNotLost) {
  for (RunMethod method : {RunMethod::SA, RunMethod::CG}) {
    fit.SetCGParm(0.1, -1);  // never converges
    CFitWorker worker(fit, method);
    worker.Start();
    worker.Stop();
    ASSERT_TRUE(WaitUntil([&worker] { return worker.Poll().has_value(); }));
    EXPECT_EQ(worker.Poll()->outcome, kFitStopped);
  }
}

// A run left going (SA total steps 0 never ends by itself) is stopped and
// joined: after the worker, nothing changes the fit any more.
TEST_F(FitWorkerTest, DestroyingTheWorkerStopsItsRun) {
  {
    CFitWorker worker(fit, RunMethod::SA);
    worker.Start();
    ASSERT_TRUE(WaitUntil([this] { return fit.GetCount() > 2; }));
  }
  const int count = fit.GetCount();
  const std::vector<double> parms(fit.parm, fit.parm + 3);
  // Long enough for a run still going to make many sweeps on 11 points.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(fit.GetCount(), count);
  EXPECT_EQ(std::vector<double>(fit.parm, fit.parm + 3), parms);
  EXPECT_EQ(fit.stop, 1);
}

// A plug-in model that throws once a run has evaluated it `after` times.
class ThrowingModel : public Cfit {
 public:
  ThrowingModel(int afterValues, bool threadSafe) : after(afterValues) {
    nParm = 1;
    threadSafeTerms = threadSafe;
  }
  const char *GetType() override { return "Thrower"; }
  const char *GetFormula() override { return "F = p^2\r\n"; }
  double FuncTerm(double, int, double *p) override {
    if (++values > after) throw std::runtime_error("no value here");
    return p[0] * p[0];
  }
  void DFuncTerm(double, int, double *p, double *d) override { d[0] = 2 * p[0]; }

 protected:
  void LimitTerm(double *) override {}

 private:
  const int after;
  std::atomic<int> values{0};
};

// The run fails with a message that names the model, the program goes on,
// and the fit keeps the parameters it had: on one thread and on the pool.
TEST(FitWorkerFailure, AModelThatThrowsFailsTheRunAndKeepsTheFit) {
  for (RunMethod method : {RunMethod::SA, RunMethod::CG, RunMethod::LM}) {
    for (bool threadSafe : {false, true}) {
      SCOPED_TRACE(threadSafe);
      const int points = 40000;  // several chunks: the pool's threads evaluate
      ThrowingModel fit(3 * points + 7, threadSafe);
      for (int j = 0; j < points; ++j) fit.AddData(j, 4);
      fit.AddParm(0.5, 0);
      fit.SetSAParm(0.1, 1, 0, 10);
      fit.SetCGParm(0.1, -1);
      CFitWorker worker(fit, method);
      worker.Start();
      ASSERT_TRUE(WaitUntil([&worker] { return worker.Poll().has_value(); }));
      EXPECT_EQ(worker.Poll()->outcome, kFitFailed);
      EXPECT_EQ(worker.Poll()->failure,
                "The model Thrower failed during the run: no value here. Its parameters are as "
                "they were before the run.");
      EXPECT_EQ(fit.parm[0], 0.5);
    }
  }
}

// A run that ends by itself has no failure to tell.
TEST_F(FitWorkerTest, ARunThatEndsHasNoFailure) {
  CFitWorker worker(fit, RunMethod::LM);
  worker.Start();
  ASSERT_TRUE(WaitUntil([&worker] { return worker.Poll().has_value(); }));
  EXPECT_EQ(worker.Poll()->outcome, kFitFinished);
  EXPECT_EQ(worker.Poll()->failure, "");
}

}  // namespace
