/*
 * Turns a fit run's settings and result code into the messages its dialog shows. Before a run it
 * checks the settings and points; during one it gives progress lines; after one it gives the
 * state, outcome and a short name. RunStateText gives the state line and may be empty. OutcomeText
 * builds on it and always gives a sentence.
 */
#include "forms/runstate.h"

#include <cmath>
#include <initializer_list>

#include "forms/numbertext.h"
#include "pelko/pelkolib.h"

namespace {

// A setting that must be a number of 0 or more.
bool NotNegative(double v) { return std::isfinite(v) && v >= 0; }

std::string NumberProblem(const char *setting) {
  return std::string("The ") + setting + " must be a number of 0 or more.";
}

// Of a stopped LM run.
constexpr const char *stoppedErrors =
    "the standard errors are those of the point where it stopped.";

}  // namespace

// Every result except these two counts as a run that changed the fit, stopped and failed runs
// included.
bool RunChangedFit(int result) { return result != kFitTooLarge && result != kFitNoErrorBars; }

// Checks only the chosen method's settings and returns the first problem found, or empty; for SA,
// canStop must be true before a total of 0 steps is accepted.
std::string RunSettingsProblem(Cfit &fit, RunMethod method, bool canStop) {
  switch (method) {
    case RunMethod::CG: {
      double increment = 0, tolerance = 0;
      fit.GetCGParm(&increment, &tolerance);
      // CG's increment is not checked here.
      if (!NotNegative(tolerance)) return NumberProblem("tolerance");
      break;
    }
    case RunMethod::SA: {
      double variation = 0, temperature = 0;
      int total = 0, cooling = 0;
      fit.GetSAParm(&variation, &temperature, &total, &cooling);
      if (!NotNegative(variation)) return NumberProblem("variation");
      if (!NotNegative(temperature)) return NumberProblem("temperature");
      if (total < 0) return NumberProblem("total steps");
      if (cooling < 0) return NumberProblem("cooling steps");
      if (total == 0 && !canStop)
        return "Total steps 0 runs until it is stopped: give a time limit.";
      break;
    }
    case RunMethod::LM: {
      int maxIterations = 0;
      double tolerance = 0;
      fit.GetLMParm(&maxIterations, &tolerance);
      if (maxIterations < 1) return "The iterations must be 1 or more.";
      if (!NotNegative(tolerance)) return NumberProblem("tolerance");
      break;
    }
  }
  return {};
}

// A stopped run gets text only for LM; other stopped runs and unknown codes give empty, which
// OutcomeText fills in.
std::string RunStateText(RunMethod method, int result, double error, int iterationLimit) {
  switch (result) {
    case kFitFinished:
      return "Fitting is finished.";
    case kFitIterationLimit:
      return "Stopped at the iteration limit (" + std::to_string(iterationLimit) +
             "): the fit may not have converged.";
    case kFitFailed:
      // A finite error: the search found no direction that lowers it.
      return std::isfinite(error) ? "No descent possible: the error cannot be lowered from here."
                                  : "Infinity or nonnumeric appeared.";
    case kFitTooLarge:
      return "Too large for LM: at most 500 free parameters, within the memory at hand; use CG "
             "or SA.";
    case kFitStopped:
      if (method == RunMethod::LM) return std::string("Stopped: ") + stoppedErrors;
      break;
    case kFitNoErrorBars:
      return "Points have no error bar; a weighted fit needs one on every point.";
    default:
      break;
  }
  return {};
}

// Here every stopped run gets a sentence, and an unknown code is named by its number: "The run
// ended with result N."
std::string OutcomeText(RunMethod method, int result, double error, int iterationLimit) {
  if (result == kFitStopped)
    return method == RunMethod::LM ? std::string("Fitting was stopped: ") + stoppedErrors
                                   : "Fitting was stopped.";
  const std::string text = RunStateText(method, result, error, iterationLimit);
  return text.empty() ? "The run ended with result " + std::to_string(result) + "." : text;
}

// An unknown code is named "result N".
std::string OutcomeName(int result) {
  switch (result) {
    case kFitFinished:
      return "finished";
    case kFitStopped:
      return "stopped";
    case kFitFailed:
      return "failed";
    case kFitTooLarge:
      return "too large";
    case kFitNoErrorBars:
      return "no error bars";
    case kFitIterationLimit:
      return "iteration limit";
    default:
      break;
  }
  return "result " + std::to_string(result);
}

// 1 gives "1 point has no error bar; ...", and 3 gives "3 points have no error bar; ...".
std::string NoErrorBarText(int count) {
  return std::to_string(count) + (count == 1 ? " point has" : " points have") +
         " no error bar; a weighted fit needs one on every point.";
}

std::string RunningText(int count) { return "Running...     Count : " + std::to_string(count); }

// A NaN error leaves the error part out: "SA Fit: step 12".
std::string RunProgressText(RunMethod method, int count, double error) {
  // SA counts its sweeps, the others their iterations.
  std::string text;
  switch (method) {
    case RunMethod::CG:
      text = "CG Fit: iteration ";
      break;
    case RunMethod::SA:
      text = "SA Fit: step ";
      break;
    case RunMethod::LM:
      text = "LM Fit: iteration ";
      break;
  }
  text += std::to_string(count);
  if (!std::isnan(error)) text += ", error " + FormatG(error);
  return text;
}

// Points in the fit range are checked first, then error bars; empty when neither check fails.
std::string RunPointsProblem(Cfit &fit) {
  if (fit.GetnUsed() == 0) return "No data point lies in the fit range.";
  if (const int noBar = fit.GetnNoBar(); noBar > 0) return NoErrorBarText(noBar);
  return {};
}
