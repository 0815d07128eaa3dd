#include "run/runsettings.h"

#include <gtest/gtest.h>

#include "pelko/pelkolib.h"
#include "tests/support/peakfit.h"

namespace {

// Every setting a run reads goes from one fit to another, the points in
// use following the weights and range.
TEST(RunSettings, TakeEverySettingARunReadsFromOneFitToAnother) {
  Cpelkolib fitlib;
  Cfit &from = AddPeak(fitlib, "from", 21);
  Cfit &to = AddPeak(fitlib, "to", 21);
  from.SetCGParm(0.25, 1e-7);
  from.SetSAParm(0.5, 3, 70, 9);
  from.SetLMParm(12, 1e-4);
  ASSERT_TRUE(from.SetWeights(kWeightsBars));
  ASSERT_TRUE(from.SetRange(2, 6.5));
  const RunSettings settings = RunSettings::Of(from);
  ASSERT_FALSE(settings == RunSettings::Of(to));

  ASSERT_TRUE(settings.WriteTo(to));
  EXPECT_TRUE(RunSettings::Of(to) == settings);
  EXPECT_EQ(to.GetnUsed(), from.GetnUsed());
  EXPECT_LT(to.GetnUsed(), to.GetnData());
}

}  // namespace
