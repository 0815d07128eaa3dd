// The texts of a run: its outcome, its progress, and why its points cannot start it.
#include "texts/runstate.h"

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

TEST(RunOutcome, TellsEachEndApart) {
  // state is RunStateText and outcome is OutcomeText. They differ only for a stopped run and an
  // unknown result. kFitFailed splits on the error: NaN or infinite gives the nonnumeric text, a
  // finite error the no-descent text. The iteration limit text quotes run.iterationLimit, set to
  // 250 below.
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
    RunSummary run;
    run.method = c.method;
    run.outcome = c.result;
    run.error = c.error;
    run.iterationLimit = 250;
    EXPECT_EQ(RunStateText(run), c.state) << c.result << " " << c.error;
    EXPECT_EQ(OutcomeText(run), c.outcome) << c.result << " " << c.error;
    // A model that failed the run says so, whatever the minimiser gave.
    run.failure = "The model X failed during the run.";
    EXPECT_EQ(OutcomeText(run), run.failure);
  }
}

// The report's words for each result, and the method names read back.
TEST(RunOutcome, NamesEveryResultAndEachMethodReadsBack) {
  // A result with no word of its own is shown as "result" with its number.
  const std::pair<int, std::string> names[] = {
      {kFitFinished, "finished"},  {kFitStopped, "stopped"},           {kFitFailed, "failed"},
      {kFitTooLarge, "too large"}, {kFitNoErrorBars, "no error bars"}, {-3, "result -3"},
  };
  for (const auto &[result, name] : names) EXPECT_EQ(OutcomeName(result), name);
  // Each method's name must read back to that method. Names are lower case, so "LM", the padded
  // "lm " and the unknown "de" give nullopt.
  for (RunMethod method : {RunMethod::CG, RunMethod::SA, RunMethod::LM})
    EXPECT_EQ(MethodNamed(MethodName(method)), method);
  for (const char *other : {"", "LM", "lm ", "de"}) EXPECT_EQ(MethodNamed(other), std::nullopt);
}

TEST(RunProgress, NamesTheMethodItsCountAndTheErrorSeen) {
  // LM and CG count iterations and SA counts steps. Errors print to six significant digits
  // (1234567 becomes 1.23457e+06), and a NaN error drops the error part.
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
  // Range 4.5 to 6 holds x 5 and 6, of which only 5 lacks a bar. Range 5.5 to 7.5 holds 6 and 7,
  // which both have bars. Ranges 20 to inf and 3.2 to 3.8 hold no point, and that message comes
  // before the bar check.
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
      // i % 3 == 2 selects 2, 5 and 8; their low and high bounds equal y, giving no bar.
      const double bar = i % 3 == 2 ? 0 : 0.1;
      fit.AddData(i, i, i - bar, i + bar);
    }
    // Both setters must succeed, or the case cannot test RunPointsProblem.
    ASSERT_TRUE(fit.SetWeights(c.weights) && fit.SetRange(c.lo, c.hi));
    EXPECT_EQ(RunPointsProblem(fit), c.problem) << c.weights << " " << c.lo << ":" << c.hi;
  }
}

TEST(RunMethodNames, AreTheReportsAndOnlyRefusalsLeaveTheFitAlone) {
  EXPECT_STREQ(MethodName(RunMethod::CG), "cg");
  EXPECT_STREQ(MethodName(RunMethod::SA), "sa");
  EXPECT_STREQ(MethodName(RunMethod::LM), "lm");
  RunSummary run;
  // Every result that ran the minimiser changes the fit, and only kFitIterationLimit counts as
  // hitting the limit.
  for (int result : {kFitFinished, kFitStopped, kFitFailed, kFitIterationLimit}) {
    run.outcome = result;
    EXPECT_TRUE(run.ChangedFit());
    EXPECT_EQ(run.HitIterationLimit(), result == kFitIterationLimit);
  }
  // Too large and no error bars are refusals before any run, so the fit is left as it was.
  for (int result : {kFitTooLarge, kFitNoErrorBars}) {
    run.outcome = result;
    EXPECT_FALSE(run.ChangedFit());
  }
}

}  // namespace
