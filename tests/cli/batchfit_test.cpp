#include "cli/batchfit.h"

#include <gtest/gtest.h>

#include "cli/batchoptions.h"
#include "pelko/pelkolib.h"

namespace {

// The settings given for the method replace the fit's; the others stay.
TEST(WithOptions, GivenOnesReplaceTheFits) {
  Cgauss fit;
  const RunSettings fits = RunSettings::Of(fit);
  BatchOptions o;
  o.method = RunMethod::CG;
  o.tolerance = 1e-7;
  o.totalSteps = 250;  // an SA setting: not CG's
  RunSettings expected = fits;
  expected.cgTolerance = 1e-7;
  EXPECT_EQ(WithOptions(fits, o), expected);

  o.method = RunMethod::SA;
  o.variation = 0;
  expected = fits;
  expected.saVariation = 0;
  expected.saTotalSteps = 250;
  EXPECT_EQ(WithOptions(fits, o), expected);

  o.method = RunMethod::LM;
  o.maxIterations = 12;
  expected = fits;
  expected.lmMaxIterations = 12;
  expected.lmTolerance = 1e-7;
  EXPECT_EQ(WithOptions(fits, o), expected);

  o.method.reset();
  EXPECT_EQ(WithOptions(fits, o), fits);
}

}  // namespace
