/*
 * Builds the summary shown after a run: method, outcome, failure text, point count, the fit's
 * error, correlation and temperature, and the LM iteration limit, plus two questions about the
 * outcome.
 */
#include "run/runsummary.h"

#include <utility>

#include "pelko/pelkolib.h"
#include "run/fitwatch.h"

RunSummary RunSummary::Of(Cfit &fit, RunMethod method, int outcome, std::string failure) {
  RunSummary summary;
  summary.method = method;
  summary.outcome = outcome;
  summary.failure = std::move(failure);
  summary.count = fit.GetCount();
  // A model that failed the run may fail again here: its error is then
  // not known.
  try {
    const FitLook look = LookAt(fit);
    summary.error = look.error;
    summary.correlation = look.correlation;
    summary.temperature = look.temperature;
  } catch (...) {
  }
  double tolerance = 0;
  // Only the iteration limit is kept; the tolerance is read into a throwaway.
  fit.GetLMParm(&summary.iterationLimit, &tolerance);
  return summary;
}

bool RunSummary::HitIterationLimit() const { return outcome == kFitIterationLimit; }

bool RunSummary::ChangedFit() const {
  return outcome != kFitTooLarge && outcome != kFitNoErrorBars;
}
