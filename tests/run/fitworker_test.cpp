#include "run/fitworker.h"

#include <gtest/gtest.h>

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
  CFitWorker worker(fit, &Cfit::SAFit);
  EXPECT_FALSE(worker.Poll());
  worker.Start();
  ASSERT_TRUE(WaitUntil([&worker] { return worker.Poll().has_value(); }));
  EXPECT_EQ(worker.Poll(), kFitFinished);
  EXPECT_EQ(fit.GetCount(), 3);
}

// The minimiser clears the stop flag as it begins; a stop asked for before
// that must still end the run.
TEST_F(FitWorkerTest, AStopRequestedAtOnceIsNotLost) {
  for (CFitWorker::Minimiser minimiser : {&Cfit::SAFit, &Cfit::CGFit}) {
    fit.SetCGParm(0.1, -1);  // never converges
    CFitWorker worker(fit, minimiser);
    worker.Start();
    worker.Stop();
    ASSERT_TRUE(WaitUntil([&worker] { return worker.Poll().has_value(); }));
    EXPECT_EQ(worker.Poll(), kFitStopped);
  }
}

TEST_F(FitWorkerTest, DestroyingTheWorkerStopsItsRun) {
  {
    CFitWorker worker(fit, &Cfit::SAFit);
    worker.Start();
  }
  EXPECT_EQ(fit.stop, 1);
}

}  // namespace
