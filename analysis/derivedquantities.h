// What the peak terms of a fit say (centre, height, FWHM, area), with
// standard errors carried over from those of the parameters.
#pragma once

#include <vector>

class Cfit;

struct DerivedQuantity {
  int term;
  const char *name;  // "center", "height", "fwhm" or "area"
  double value;
  double stderr_;  // not a number when the fit has no standard errors
};

// Per peak term, in term order, the four quantities of TermPeakProperties;
// nothing for other terms. Errors by the delta method, σ² = gᵀ C g, with g
// the central-difference gradient of the quantity over the term's free
// parameters and C their covariance, when GetLMErrorState says it is
// available. Takes the fit's lock.
std::vector<DerivedQuantity> DerivedQuantities(Cfit &fit);
