/*
 * Copies a fit's run settings into a plain value, checks the ones the chosen method uses, compares
 * the run's scope, and writes the settings back. Problem returns the first failing rule as one
 * sentence, or empty text when none fails.
 */
#include "run/runsettings.h"

#include <cmath>

#include "pelko/pelkolib.h"

namespace {

// A setting that must be a number of 0 or more.
bool NotNegative(double v) { return std::isfinite(v) && v >= 0; }

// Builds the sentence for one setting, e.g. "The tolerance must be a number of 0 or more."
std::string NumberProblem(const char *setting) {
  return std::string("The ") + setting + " must be a number of 0 or more.";
}

// The engine takes any end that is not finite as open.
bool SameEnd(double a, double b) { return a == b || (!std::isfinite(a) && !std::isfinite(b)); }

}  // namespace

RunSettings RunSettings::Of(Cfit &fit) {
  RunSettings s;
  fit.GetCGParm(&s.cgIncrement, &s.cgTolerance);
  fit.GetSAParm(&s.saVariation, &s.saTemperature, &s.saTotalSteps, &s.saCoolingSteps);
  fit.GetLMParm(&s.lmMaxIterations, &s.lmTolerance);
  s.errorScaling = fit.GetErrorScaling();
  s.weights = fit.GetWeights();
  fit.GetRange(&s.rangeLo, &s.rangeHi);
  return s;
}

std::string RunSettings::Problem(RunMethod method, bool canStop) const {
  switch (method) {
    case RunMethod::CG:
      // CG checks only the tolerance; its increment is passed through as set.
      if (!NotNegative(cgTolerance)) return NumberProblem("tolerance");
      break;
    case RunMethod::SA:
      if (!NotNegative(saVariation)) return NumberProblem("variation");
      if (!NotNegative(saTemperature)) return NumberProblem("temperature");
      if (saTotalSteps < 0) return NumberProblem("total steps");
      if (saCoolingSteps < 0) return NumberProblem("cooling steps");
      // A total of zero steps never ends on its own, so it is allowed only when the caller can
      // stop the run.
      if (saTotalSteps == 0 && !canStop)
        return "Total steps 0 runs until it is stopped: give a time limit.";
      break;
    case RunMethod::LM:
      if (lmMaxIterations < 1) return "The iterations must be 1 or more.";
      if (!NotNegative(lmTolerance)) return NumberProblem("tolerance");
      break;
  }
  return {};
}

bool RunSettings::ScopeDiffers(const RunSettings &other) const {
  // An upper end of +infinity and one of NaN are both not finite, so they count as the same open
  // end; only finite bounds that differ, or different weights, make the scope differ.
  return weights != other.weights || !SameEnd(rangeLo, other.rangeLo) ||
         !SameEnd(rangeHi, other.rangeHi);
}

bool RunSettings::WriteTo(Cfit &fit) const {
  fit.SetCGParm(cgIncrement, cgTolerance);
  fit.SetSAParm(saVariation, saTemperature, saTotalSteps, saCoolingSteps);
  fit.SetLMParm(lmMaxIterations, lmTolerance);
  fit.SetErrorScaling(errorScaling);
  // Weights are written before the range, and && skips SetRange when SetWeights fails.
  return fit.SetWeights(weights) && fit.SetRange(rangeLo, rangeHi);
}
