/*
 * Checks the looks a watcher takes at a fit. A look reads the fit's error, its correlation and its
 * annealing temperature. CFitWatch::Look returns nothing when its wait ends while another thread
 * holds the fit's lock. Looks taken during a running anneal show the temperature falling from its
 * start.
 */
#include "run/fitwatch.h"

#include <gtest/gtest.h>

#include "pelko/pelkolib.h"
#include "tests/support/lockholder.h"
#include "tests/support/peakfit.h"

namespace {

class FitWatchTest : public ::testing::Test {
 protected:
  Cfit &AddPeak(const char *name, int n = 101) { return ::AddPeak(fitlib, name, n); }

  Cpelkolib fitlib;
};

using std::chrono::milliseconds;

TEST_F(FitWatchTest, ALookReadsErrorCorrelationAndTemperature) {
  Cfit &fit = AddPeak("peak");
  fit.SetSAParm(0.1, 42, 10, 10);
  const FitLook look = LookAt(fit);
  EXPECT_EQ(look.error, fit.Error());
  EXPECT_EQ(look.correlation, fit.Correlation());
  EXPECT_EQ(look.temperature, 42);
}

TEST_F(FitWatchTest, ALookWaitsForTheLockOnItsOwnThread) {
  Cfit &fit = AddPeak("peak");
  CFitWatch watch(fit);
  LockHolder holder(fit);
  // A 1 ms wait ends empty while the holder keeps the lock.
  EXPECT_FALSE(watch.Look(milliseconds(1)));
  EXPECT_TRUE(holder.HeldUntilReleased());
  fit.UpdateParm(0, 0, 9, 0);  // the holder's change, seen once it lets go
  holder.Release();
  // The wait here is long, so the look succeeds once the lock is free and reports the error after
  // the change.
  const std::optional<FitLook> look = watch.Look(milliseconds(60000));
  ASSERT_TRUE(look);
  EXPECT_EQ(look->error, fit.Error());
}

TEST_F(FitWatchTest, LooksFollowAnAnnealingRun) {
  Cfit &fit = AddPeak("peak", 2001);
  fit.SetSAParm(0.01, 1000, 0, 1);  // cools on every sweep, never ends by itself
  CFitWatch watch(fit);
  std::thread run([&fit] { fit.SAFit(); });
  // Two sweeps have cooled the fit at least once before the look is taken.
  EXPECT_TRUE(WaitUntil([&fit] { return fit.GetCount() >= 2; }));
  std::optional<FitLook> look;
  EXPECT_TRUE(WaitUntil([&] { return (look = watch.Look(milliseconds(100))).has_value(); }));
  fit.SetStop();
  run.join();
  ASSERT_TRUE(look);
  // The anneal started at 1000, so any look after cooling must read lower.
  EXPECT_LT(look->temperature, 1000);
}

}  // namespace
