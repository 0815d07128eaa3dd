#include "fitrun/fitwatch.h"

#include <gtest/gtest.h>

#include "engine/pelkolib.h"
#include "tests/fitrun/fitrundlgtest.h"
#include "tests/fitrun/lockholder.h"

namespace {

using FitWatchTest = FitRunDlgTest;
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
  EXPECT_FALSE(watch.Look(milliseconds(1)));
  EXPECT_TRUE(holder.HeldUntilReleased());
  fit.UpdateParm(0, 0, 9, 0);  // the holder's change, seen once it lets go
  holder.Release();
  const std::optional<FitLook> look = watch.Look(milliseconds(60000));
  ASSERT_TRUE(look);
  EXPECT_EQ(look->error, fit.Error());
}

TEST_F(FitWatchTest, LooksFollowAnAnnealingRun) {
  Cfit &fit = AddPeak("peak", 2001);
  fit.SetSAParm(0.01, 1000, 0, 1);  // cools on every sweep, never ends by itself
  CFitWatch watch(fit);
  std::thread run([&fit] { fit.SAFit(); });
  WaitUntil([&fit] { return fit.GetCount() >= 2; });
  std::optional<FitLook> look;
  WaitUntil([&] { return (look = watch.Look(milliseconds(100))).has_value(); });
  EXPECT_LT(look->temperature, 1000);
  fit.SetStop();
  run.join();
}

}  // namespace
