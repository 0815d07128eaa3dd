// How a run ended, as one value: the run dialogs, the batch and the report
// read this rather than the minimiser's result and the fit's getters.
#pragma once

#include <limits>
#include <string>

#include "run/runmethod.h"

class Cfit;

struct RunSummary {
  RunMethod method = RunMethod::CG;
  int outcome = 0;      // the minimiser's result: kFitFinished, kFitStopped, ...
  std::string failure;  // why the model failed the run; empty unless it did
  int count = 0;        // iterations, or annealing sweeps
  double error = std::numeric_limits<double>::quiet_NaN();
  double correlation = std::numeric_limits<double>::quiet_NaN();
  double temperature = 0;  // annealing's, where it ended
  int iterationLimit = 0;  // LM's setting the run had

  // The summary of a run of method that ended with outcome on the fit as it
  // now stands. No run may be going: the fit is read without its lock.
  static RunSummary Of(Cfit &fit, RunMethod method, int outcome, std::string failure = {});

  bool HitIterationLimit() const;
  // Whether the run's results are kept as its method's: not when it refused
  // the fit and changed nothing.
  bool ChangedFit() const;
};
