// Which run settings may start a run, and the texts of its outcome.
#include "forms/runstate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "pelko/pelkolib.h"
#include "tests/support/nonfinite.h"

namespace {

// One settings case: its test name, the method tried, a setter that puts its values on the fit,
// whether the run can be stopped from outside, and the refusal text expected.
struct SettingsCase {
  const char *name;
  RunMethod method;
  std::function<void(Cfit &)> set;
  bool canStop;
  std::string problem;  // empty: the run may start
};

class RunSettings : public ::testing::TestWithParam<SettingsCase> {};

// Each case starts from a new library and fit, so only the values the case sets differ from one
// case to the next.
TEST_P(RunSettings, RefusesWhatNoRunCanUse) {
  Cpelkolib lib;
  Cfit *fit = lib.AddFit("A", 0);
  ASSERT_NE(fit, nullptr);
  GetParam().set(*fit);
  EXPECT_EQ(RunSettingsProblem(*fit, GetParam().method, GetParam().canStop), GetParam().problem);
}

// Each helper returns a lambda that captures its values by copy, so a case table can hold the
// settings and apply them later to the fit under test.
auto SA(double variation, double temperature, int total, int cooling) {
  return [=](Cfit &fit) { fit.SetSAParm(variation, temperature, total, cooling); };
}
auto CG(double increment, double tolerance) {
  return [=](Cfit &fit) { fit.SetCGParm(increment, tolerance); };
}
auto LM(int iterations, double tolerance) {
  return [=](Cfit &fit) { fit.SetLMParm(iterations, tolerance); };
}

// Shared ending of the texts for values that must be 0 or more.
const std::string negative = " must be a number of 0 or more.";

// Zero is accepted for every SA and CG value, but SA's total steps of 0 runs without end and is
// accepted only when the run can be stopped. Infinite and NaN values get the same refusal text as
// negative ones. LM needs at least one iteration. The last argument names each case after its name
// field.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunSettings,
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

// A failure whose error is NaN or infinite is reported as a nonnumeric value; with a finite error
// it is reported as no descent. The last argument, 250, is the iteration limit the texts cite. The
// state text is empty for an SA stop and an unknown result, where the outcome text still names
// what happened.
TEST(RunOutcome, TellsEachEndApart) {
  const struct {
    RunMethod method;
    int result;
    double error;
    std::string state, outcome;
  } cases[] = {
      {RunMethod::CG, kFitFinished, 1.5, "Fitting is finished.", "Fitting is finished."},
      {RunMethod::LM, kFitIterationLimit, 1.5,
       "Stopped at the iteration limit (250): the fit may not have converged.",
       "Stopped at the iteration limit (250): the fit may not have converged."},
      {RunMethod::SA, kFitFailed, kNaN, "Infinity or nonnumeric appeared.",
       "Infinity or nonnumeric appeared."},
      {RunMethod::CG, kFitFailed, inf, "Infinity or nonnumeric appeared.",
       "Infinity or nonnumeric appeared."},
      {RunMethod::CG, kFitFailed, 2.0,
       "No descent possible: the error cannot be lowered from here.",
       "No descent possible: the error cannot be lowered from here."},
      {RunMethod::LM, kFitTooLarge, 2.0,
       "Too large for LM: at most 500 free parameters, within the memory at hand; use CG or SA.",
       "Too large for LM: at most 500 free parameters, within the memory at hand; use CG or SA."},
      {RunMethod::SA, kFitStopped, 2.0, "", "Fitting was stopped."},
      {RunMethod::LM, kFitStopped, 2.0,
       "Stopped: the standard errors are those of the point where it stopped.",
       "Fitting was stopped: the standard errors are those of the point where it stopped."},
      // A result this program does not know, from a later one's file.
      {RunMethod::CG, 42, 2.0, "", "The run ended with result 42."},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(RunStateText(c.method, c.result, c.error, 250), c.state)
        << c.result << " " << c.error;
    EXPECT_EQ(OutcomeText(c.method, c.result, c.error, 250), c.outcome)
        << c.result << " " << c.error;
  }
}

// The report's words for each result, and the method names read back.
TEST(RunOutcome, NamesEveryResultAndEachMethodReadsBack) {
  // A result without a name of its own is reported with its number, as "result -3".
  const std::pair<int, std::string> names[] = {
      {kFitFinished, "finished"},  {kFitStopped, "stopped"},           {kFitFailed, "failed"},
      {kFitTooLarge, "too large"}, {kFitNoErrorBars, "no error bars"}, {-3, "result -3"},
  };
  for (const auto &[result, name] : names) EXPECT_EQ(OutcomeName(result), name);
  // MethodName's lowercase name must lead back to the same method, and MethodNamed accepts exactly
  // those names: the uppercase "LM", a trailing blank, an empty name and an unknown one give
  // nullopt.
  for (RunMethod method : {RunMethod::CG, RunMethod::SA, RunMethod::LM})
    EXPECT_EQ(MethodNamed(MethodName(method)), method);
  for (const char *other : {"", "LM", "lm ", "de"}) EXPECT_EQ(MethodNamed(other), std::nullopt);
}

// LM and CG count iterations, SA counts steps; the error is printed with six significant digits,
// an infinite one as "inf", and a NaN error is left out of the text.
TEST(RunProgress, NamesTheMethodItsCountAndTheErrorSeen) {
  const struct {
    RunMethod method;
    int count;
    double error;
    std::string text;
  } cases[] = {
      {RunMethod::LM, 12, 3.2e-4, "LM Fit: iteration 12, error 0.00032"},
      {RunMethod::CG, 0, 1234567.0, "CG Fit: iteration 0, error 1.23457e+06"},
      {RunMethod::SA, 7, inf, "SA Fit: step 7, error inf"},
      {RunMethod::SA, 3, kNaN, "SA Fit: step 3"},
  };
  for (const auto &c : cases) EXPECT_EQ(RunProgressText(c.method, c.count, c.error), c.text);
}

// Points 0 … 9; those at 2, 5 and 8 have no error bar.
TEST(RunPoints, RefusesARangeWithoutPointsAndWeightsWithoutBars) {
  // Points i = 0 … 9 with y = i; every third, at 2, 5 and 8, has low = high = y. Over the whole
  // range three of them lack a bar; 4.5 to 6 takes in 5 and 6, and 5 lacks one; 5.5 to 7.5 takes
  // only 6 and 7, which have bars; 3.2 to 3.8 holds no point. Without weights, missing bars are no
  // problem.
  const struct {
    int weights;
    double lo, hi;
    std::string problem;
  } cases[] = {
      {kWeightsNone, -inf, inf, ""},
      {kWeightsBars, -inf, inf,
       "3 points have no error bar; a weighted fit needs one on every point."},
      {kWeightsBars, 4.5, 6, "1 point has no error bar; a weighted fit needs one on every point."},
      {kWeightsBars, 5.5, 7.5, ""},  // the points in use have bars
      {kWeightsNone, 20, inf, "No data point lies in the fit range."},
      {kWeightsBars, 3.2, 3.8, "No data point lies in the fit range."},
  };
  for (const auto &c : cases) {
    Cpelkolib lib;
    Cfit &fit = *lib.AddFit("A", 0);
    for (int i = 0; i < 10; ++i) {
      const double bar = i % 3 == 2 ? 0 : 0.1;
      fit.AddData(i, i, i - bar, i + bar);
    }
    // SetWeights and SetRange report success; a case whose settings are refused stops the test
    // here instead of checking a half-set fit.
    ASSERT_TRUE(fit.SetWeights(c.weights) && fit.SetRange(c.lo, c.hi));
    EXPECT_EQ(RunPointsProblem(fit), c.problem) << c.weights << " " << c.lo << ":" << c.hi;
  }
}

TEST(RunMethodNames, AreTheReportsAndOnlyRefusalsLeaveTheFitAlone) {
  EXPECT_STREQ(MethodName(RunMethod::CG), "cg");
  EXPECT_STREQ(MethodName(RunMethod::SA), "sa");
  EXPECT_STREQ(MethodName(RunMethod::LM), "lm");
  // These results come from runs that changed the fit; a refusal for size or for missing error
  // bars returns before any change.
  for (int result : {kFitFinished, kFitStopped, kFitFailed, kFitIterationLimit})
    EXPECT_TRUE(RunChangedFit(result));
  for (int result : {kFitTooLarge, kFitNoErrorBars}) EXPECT_FALSE(RunChangedFit(result));
}

}  // namespace
