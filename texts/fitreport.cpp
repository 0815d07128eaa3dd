/*
 * Gathers one fit's settings, statistics, parameters, derived quantities and correlations into a
 * FitReport while holding the fit's recursive lock. MakeFitReport calls CalcErrors first and then
 * reads each parameter's error, its limit side (worded by HeldText) and the pairwise correlations.
 */
#include "texts/fitreport.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "pelko/pelkolib.h"
#include "texts/parameternames.h"
#include "texts/runstate.h"

const char *WeightsName(int weights) {
  return weights == kWeightsBars ? "bars" : weights == kWeightsPoisson ? "poisson" : "none";
}

std::string HeldText(Cfit &fit, int term, int index) {
  // The sign of side gives the direction: below zero is low, above zero is high. A bound is named
  // only when the value equals it exactly. For example, side -1 with value 0 and lower 0 gives "at
  // lower bound", while side -1 with value 0.5 and lower 0 gives "at limit".
  const int side = fit.GetLMAtLimit(term, index);
  if (side == 0) return {};
  double value = 0, grad = 0, lower = 0, upper = 0;
  int fixed = 0;
  fit.GetParm(term, index, &value, &grad, &fixed);
  fit.GetBounds(term, index, &lower, &upper);
  if (side < 0 && value == lower) return kAtLowerBoundText;
  if (side > 0 && value == upper) return kAtUpperBoundText;
  return kAtLimitText;
}

const char *ErrorsName(int errors) { return errors == kErrorsAbsolute ? "absolute" : "scaled"; }

FitReport MakeFitReport(Cfit &fit, const std::optional<LastRun> &run) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  std::lock_guard<std::recursive_mutex> guard(fit.lock);
  FitReport r;
  r.name = fit.name;
  r.type = fit.GetType();
  if (auto *typed = dynamic_cast<Cformula *>(&fit)) r.formula = typed->GetFormulaText();
  // With no recorded run the fit counts as converged; with one, only kFitFinished does.
  r.converged = true;
  if (run) {
    r.method = run->method;
    r.status = OutcomeName(run->result);
    // A method a later program named has no texts of its own: CG's serve.
    r.outcome = OutcomeText(
        RunSummary::Of(fit, MethodNamed(run->method).value_or(RunMethod::CG), run->result));
    r.converged = run->result == kFitFinished;
  }
  r.weights = fit.GetWeights();
  r.errors = fit.GetErrorScaling();
  fit.GetRange(&r.lo, &r.hi);
  // This must come before the GetLMError and GetLMCorrelation calls below, which read what it
  // computed.
  r.errorState = fit.CalcErrors();
  r.statistics = Statistics(fit);
  const int nParm = fit.GetnParm();
  const std::vector<std::string> names = ParameterNames(fit);
  for (int t = 0; t < fit.GetnExp(); ++t) {
    for (int j = 0; j < nParm; ++j) {
      double value = 0, grad = 0, error = nan, lower = 0, upper = 0;
      int fixed = 0;
      fit.GetParm(t, j, &value, &grad, &fixed);
      fit.GetBounds(t, j, &lower, &upper);
      if (!fit.GetLMError(t, j, &error)) error = nan;
      // Names are term-major: with nParm 3, term 1 index 2 is name 5.
      r.parameters.push_back({t, j, names[t * nParm + j], value, error, fixed != 0,
                              fit.GetLMAtLimit(t, j), lower, upper, HeldText(fit, t, j)});
    }
  }
  r.derived = DerivedQuantities(fit);
  const size_t n = r.parameters.size();
  // An n by n row-major matrix starts as NaN, and a pair whose correlation GetLMCorrelation does
  // not give stays NaN. Row a, column b is at a*n+b.
  r.correlation.assign(n * n, nan);
  for (size_t a = 0; a < n; ++a) {
    for (size_t b = 0; b < n; ++b) {
      const ParameterReport &pa = r.parameters[a], &pb = r.parameters[b];
      double c = 0;
      if (fit.GetLMCorrelation(pa.term, pa.index, pb.term, pb.index, &c))
        r.correlation[a * n + b] = c;
    }
  }
  return r;
}
