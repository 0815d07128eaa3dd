/*
 * Checks RunSettings, the settings a run reads taken out of a fit. Problem returns an empty text
 * when a run of the given method may start, and otherwise a message naming the bad setting. An
 * endless anneal is allowed only where the run can be stopped. WriteTo copies settings into
 * another fit, and ScopeDiffers compares only the weights and the range.
 */
#include "run/runsettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pelko/pelkolib.h"
#include "tests/support/nonfinite.h"
#include "tests/support/peakfit.h"

namespace {

// One row of the parameter table; name becomes the test's name, so each must be unique and usable
// as an identifier.
struct SettingsCase {
  const char *name;
  RunMethod method;
  std::function<void(RunSettings &)> set;
  // Whether the caller can stop the run, as a dialog can; it decides whether total steps 0 is
  // accepted.
  bool canStop;
  std::string problem;  // empty: the run may start
};

class SettingsProblem : public ::testing::TestWithParam<SettingsCase> {};

// Each case starts from a default Gauss fit's settings, so only the fields its setter writes
// differ.
TEST_P(SettingsProblem, RefusesWhatNoRunCanUse) {
  Cgauss fit;
  RunSettings settings = RunSettings::Of(fit);
  GetParam().set(settings);
  EXPECT_EQ(settings.Problem(GetParam().method, GetParam().canStop), GetParam().problem);
}

// The setters below return lambdas that fill one method's fields, in the order the case table
// lists its numbers.
auto SA(double variation, double temperature, int total, int cooling) {
  return [=](RunSettings &s) {
    s.saVariation = variation;
    s.saTemperature = temperature;
    s.saTotalSteps = total;
    s.saCoolingSteps = cooling;
  };
}
auto CG(double increment, double tolerance) {
  return [=](RunSettings &s) {
    s.cgIncrement = increment;
    s.cgTolerance = tolerance;
  };
}
auto LM(int iterations, double tolerance) {
  return [=](RunSettings &s) {
    s.lmMaxIterations = iterations;
    s.lmTolerance = tolerance;
  };
}

// The same message tail covers values below zero, infinite values and NaN.
const std::string negative = " must be a number of 0 or more.";

// Zeros are accepted where a run can use them: SA temperature, variation and cooling, CG increment
// and tolerance, and LM tolerance. LM iterations must be 1 or more, and SA total steps 0 is
// accepted only when canStop is true.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsProblem,
    ::testing::Values(SettingsCase{"SAUsual", RunMethod::SA, SA(0.1, 1, 1000, 10), false, ""},
                      SettingsCase{"SAZeros", RunMethod::SA, SA(0, 0, 1, 0), false, ""},
                      SettingsCase{"SAEndlessInADialog", RunMethod::SA, SA(0.1, 1, 0, 10), true,
                                   ""},
                      SettingsCase{"SAEndlessWithoutStop", RunMethod::SA, SA(0.1, 1, 0, 10), false,
                                   "Total steps 0 runs until it is stopped: give a time limit."},
                      SettingsCase{"SANegativeTemperature", RunMethod::SA, SA(0.1, -1, 10, 1), true,
                                   "The temperature" + negative},
                      SettingsCase{"SAInfiniteTemperature", RunMethod::SA, SA(0.1, inf, 10, 1),
                                   true, "The temperature" + negative},
                      SettingsCase{"SANanVariation", RunMethod::SA, SA(kNaN, 1, 10, 1), true,
                                   "The variation" + negative},
                      SettingsCase{"SANegativeVariation", RunMethod::SA, SA(-0.5, 1, 10, 1), true,
                                   "The variation" + negative},
                      SettingsCase{"SANegativeTotal", RunMethod::SA, SA(0.1, 1, -1, 1), true,
                                   "The total steps" + negative},
                      SettingsCase{"SANegativeCooling", RunMethod::SA, SA(0.1, 1, 10, -3), true,
                                   "The cooling steps" + negative},
                      SettingsCase{"CGUsual", RunMethod::CG, CG(0.1, 1e-6), false, ""},
                      SettingsCase{"CGZeroIncrement", RunMethod::CG, CG(0, 0), false, ""},
                      SettingsCase{"CGNegativeTolerance", RunMethod::CG, CG(0.1, -1e-6), true,
                                   "The tolerance" + negative},
                      SettingsCase{"CGNanTolerance", RunMethod::CG, CG(0.1, kNaN), true,
                                   "The tolerance" + negative},
                      SettingsCase{"LMUsual", RunMethod::LM, LM(100, 1e-8), false, ""},
                      SettingsCase{"LMOneIteration", RunMethod::LM, LM(1, 0), false, ""},
                      SettingsCase{"LMNoIterations", RunMethod::LM, LM(0, 1e-8), true,
                                   "The iterations must be 1 or more."},
                      SettingsCase{"LMNegativeIterations", RunMethod::LM, LM(-5, 1e-8), true,
                                   "The iterations must be 1 or more."},
                      SettingsCase{"LMInfiniteTolerance", RunMethod::LM, LM(100, inf), true,
                                   "The tolerance" + negative},
                      SettingsCase{"LMNegativeTolerance", RunMethod::LM, LM(100, -1), true,
                                   "The tolerance" + negative}),
    [](const auto &info) { return std::string(info.param.name); });

// Every setting a run reads goes from one fit to another, the points in
// use following the weights and range.
TEST(RunSettings, TakeEverySettingARunReadsFromOneFitToAnother) {
  Cpelkolib fitlib;
  Cfit &from = AddPeak(fitlib, "from", 21);
  Cfit &to = AddPeak(fitlib, "to", 21);
  from.SetCGParm(0.25, 1e-7);
  from.SetSAParm(0.5, 3, 70, 9);
  from.SetLMParm(12, 1e-4);
  // Bar weights and the range 2 to 6.5 over x from 0 to 10 leave only part of the 21 points in
  // use.
  ASSERT_TRUE(from.SetWeights(kWeightsBars));
  ASSERT_TRUE(from.SetRange(2, 6.5));
  const RunSettings settings = RunSettings::Of(from);
  // The two fits must start out different, or the copy below would prove nothing.
  ASSERT_FALSE(settings == RunSettings::Of(to));

  ASSERT_TRUE(settings.WriteTo(to));
  EXPECT_TRUE(RunSettings::Of(to) == settings);
  // An equal count of points in use shows that the weights and the range took effect in the target
  // fit, not only in its settings.
  EXPECT_EQ(to.GetnUsed(), from.GetnUsed());
  EXPECT_LT(to.GetnUsed(), to.GetnData());
}

// Only the weights and the range, an open end whatever its value, make the
// scope of a run.
TEST(RunSettings, ScopeIsTheWeightsAndTheRange) {
  Cgauss fit;
  const RunSettings kept = RunSettings::Of(fit);
  // A count of iterations is not scope, and a low end of -inf or a high end of NaN compares like
  // the default's ends. A finite high end or other weights do count as scope.
  const struct {
    std::function<void(RunSettings &)> change;
    bool differs;
  } cases[] = {
      {[](RunSettings &s) { s.lmMaxIterations = 3; }, false},
      {[](RunSettings &s) { s.rangeLo = -inf; }, false},
      {[](RunSettings &s) { s.rangeHi = kNaN; }, false},
      {[](RunSettings &s) { s.rangeHi = 4; }, true},
      {[](RunSettings &s) { s.weights = kWeightsPoisson; }, true},
  };
  for (const auto &c : cases) {
    RunSettings changed = kept;
    c.change(changed);
    EXPECT_EQ(changed.ScopeDiffers(kept), c.differs);
  }
}

}  // namespace
