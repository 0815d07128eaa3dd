// Every setting of a fit that a run reads: each minimiser's, the weights
// and the fit range. The run dialogs read their boxes into one, the batch
// its options; it is checked as a value and written into the fit only when
// the run may start.
#pragma once

#include <string>

#include "run/runmethod.h"

class Cfit;

struct RunSettings {
  double cgIncrement, cgTolerance;
  double saVariation, saTemperature;
  int saTotalSteps, saCoolingSteps;
  int lmMaxIterations;
  double lmTolerance;
  int errorScaling;
  int weights;
  double rangeLo, rangeHi;

  static RunSettings Of(Cfit &fit);
  bool operator==(const RunSettings &) const = default;

  // Why these settings cannot start a run of method, one sentence; empty
  // when they can. The minimisers' own rules stay: SA total steps 0 runs
  // until it is stopped (allowed when canStop), cooling steps 0 never
  // cools, a CG increment of 0 collapses the bracket.
  std::string Problem(RunMethod method, bool canStop) const;
  // Whether the weights or the fit range differ from other's, an end that
  // is not finite counting as open whatever its value.
  bool ScopeDiffers(const RunSettings &other) const;

  // False when there was no memory for the points in use; the weights and
  // range are then as far as they could be written.
  bool WriteTo(Cfit &fit) const;
};
