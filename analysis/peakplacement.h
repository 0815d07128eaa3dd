// A peak placed by hand on the graph (Add Peak Here): one term of a peak
// model whose maximum lies at a chosen point with a chosen height, a few
// data spacings wide.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Cfit;

// Whether terms of model type `type` (its GetType text) can be placed:
// "Peaks" (as a Gauss peak), "Gauss", "Lognormal" and "Poisson".
bool PlacesPeaks(std::string_view type);

// The width of a placed peak: three times the median spacing of the
// distinct finite x of the n points; with fewer than two of them, a
// twentieth of span (the visible x range).
double PlacementWidth(const double *x, int n, double span);

struct PeakPlacement {
  std::vector<double> parm;  // one term, for AddParm; empty on failure
  std::string error;         // why no term could be placed, for the user
  bool Ok() const { return error.empty(); }
};

// The term of type whose maximum is at (x, height), with a full width at
// half maximum of width: exactly for Peaks, Gauss and Lognormal; a Poisson
// term takes the variance of a normal peak of that width where its b ≥ 0
// allows (near x = 0 its width follows from x), its maximum lying at x all
// the same. Refused: a height not above 0 (the models keep their
// amplitudes at 0 or above), a Lognormal x not above 0, a Poisson x not
// above −1 (the terms are 0 there), values that are not finite numbers.
PeakPlacement PlacePeak(std::string_view type, double x, double height, double width);

// Appends to fit the term placed at (x, height), as wide as PlacementWidth
// of its data and span; its parameters are free. Empty on success;
// otherwise the reason, and the fit is as it was. Takes the fit's lock.
std::string AddPeakAt(Cfit &fit, double x, double height, double span);
