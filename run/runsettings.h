// Every setting of a fit that a run reads: each minimiser's, the weights
// and the fit range. A run dialog writes its boxes into the fit to check
// them there, and puts these back when the run is refused.
#pragma once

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
  // False when there was no memory for the points in use; the weights and
  // range are then as far as they could be written.
  bool WriteTo(Cfit &fit) const;
};
