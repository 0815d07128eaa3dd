/*
 * Turns a RunSummary into the sentences that the dialogs, the Results window and scripted use
 * show. RunStateText gives the state text; OutcomeText builds on it, preferring the failure text,
 * then filling in a stopped run and an unknown result. OutcomeName gives the short status words of
 * the report, the progress helpers write a running count, and RunPointsProblem asks the Cfit for
 * its point counts before a run starts.
 */
#include "texts/runstate.h"

#include <cmath>

#include "pelko/pelkolib.h"
#include "texts/numbertext.h"

namespace {

// Of a stopped LM run.
constexpr const char *stoppedErrors =
    "the standard errors are those of the point where it stopped.";

}  // namespace

std::string RunStateText(const RunSummary &run) {
  switch (run.outcome) {
    case kFitFinished:
      return "Fitting is finished.";
    case kFitIterationLimit:
      return "Stopped at the iteration limit (" + std::to_string(run.iterationLimit) +
             "): the fit may not have converged.";
    case kFitFailed:
      // A finite error: the search found no direction that lowers it.
      return std::isfinite(run.error)
                 ? "No descent possible: the error cannot be lowered from here."
                 : "Infinity or nonnumeric appeared.";
    case kFitTooLarge:
      return "Too large for LM: at most 500 free parameters, within the memory at hand; use CG "
             "or SA.";
    case kFitStopped:
      // A stopped CG or SA run breaks out to the empty text, since only LM's standard errors need
      // the warning.
      if (run.method == RunMethod::LM) return std::string("Stopped: ") + stoppedErrors;
      break;
    case kFitNoErrorBars:
      return "Points have no error bar; a weighted fit needs one on every point.";
    default:
      break;
  }
  return {};
}

std::string OutcomeText(const RunSummary &run) {
  // The failure text wins over any outcome code.
  if (!run.failure.empty()) return run.failure;
  // A stopped run is handled here because RunStateText is empty for CG and SA and begins its LM
  // text with "Stopped: ".
  if (run.outcome == kFitStopped)
    return run.method == RunMethod::LM ? std::string("Fitting was stopped: ") + stoppedErrors
                                       : "Fitting was stopped.";
  const std::string text = RunStateText(run);
  // Only an outcome the switch does not know reaches the fallback, for example 7 gives "The run
  // ended with result 7."
  return text.empty() ? "The run ended with result " + std::to_string(run.outcome) + "." : text;
}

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

std::string NoErrorBarText(int count) {
  // One point gives "1 point has"; any other count, zero too, takes the plural.
  return std::to_string(count) + (count == 1 ? " point has" : " points have") +
         " no error bar; a weighted fit needs one on every point.";
}

std::string RunningText(int count) { return "Running...     Count : " + std::to_string(count); }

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
  // NaN means no error has been seen yet; an infinite error is still printed.
  if (!std::isnan(error)) text += ", error " + FormatG(error);
  return text;
}

std::string RunPointsProblem(Cfit &fit) {
  // An empty fit range is checked first, so such a fit is never reported as lacking error bars.
  if (fit.GetnUsed() == 0) return "No data point lies in the fit range.";
  if (const int noBar = fit.GetnNoBar(); noBar > 0) return NoErrorBarText(noBar);
  return {};
}
