#include "cli/batchfit.h"

#include <gtest/gtest.h>

#include "cli/batchoptions.h"
#include "pelko/pelkolib.h"

namespace {

// The settings given go into the fit; the ones not given stay.
TEST(RunSettings, GivenOnesReplaceTheFits) {
  Cgauss fit;
  BatchOptions o;
  o.method = RunMethod::CG;
  o.tolerance = 1e-7;
  StoreRunSettings(fit, o);
  double increment = 0, tolerance = 0;
  fit.GetCGParm(&increment, &tolerance);
  EXPECT_EQ(increment, 0.1);
  EXPECT_EQ(tolerance, 1e-7);

  o.method = RunMethod::SA;
  o.variation = 0;
  o.totalSteps = 250;
  StoreRunSettings(fit, o);
  double variation = 1, temperature = 0;
  int total = 0, cooling = 0;
  fit.GetSAParm(&variation, &temperature, &total, &cooling);
  EXPECT_EQ(variation, 0);
  EXPECT_EQ(temperature, 1000);
  EXPECT_EQ(total, 250);
  EXPECT_EQ(cooling, 10000);

  o.method = RunMethod::LM;
  o.maxIterations = 12;
  StoreRunSettings(fit, o);
  int maxIterations = 0;
  fit.GetLMParm(&maxIterations, &tolerance);
  EXPECT_EQ(maxIterations, 12);
  EXPECT_EQ(tolerance, 1e-7);
}

}  // namespace
