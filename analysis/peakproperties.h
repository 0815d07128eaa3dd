// What a peak term says in the units of the data: where its maximum is,
// how high, how wide and how large.
#pragma once

#include <optional>
#include <string_view>

struct PeakProperties {
  double center;  // x of the maximum (of the extremum, for a dip)
  double height;  // the term's value there; negative for a dip
  double fwhm;    // full width at half of that height (of the whole profile)
  double area;    // ∫ term dx over the whole line
};

// The properties of one term of a fit of model type `type` (its GetType
// text) whose parameters start at p: for the peaks of "Peaks" and for
// "Gauss", "Lognormal" and "Poisson" terms. Nothing for a background shape,
// for other types, or for a term without a width. A pure function of its
// arguments, smooth in p, so error propagation may differentiate it
// numerically.
std::optional<PeakProperties> TermPeakProperties(std::string_view type, const double *p);
