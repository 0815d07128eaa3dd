// The most prominent peaks of a signal: data with the background taken off.
#pragma once

#include <vector>

#include "analysis/series.h"

struct FoundPeak {
  double x;       // position of the maximum
  double height;  // above zero
  double fwhm;    // full width at half height
  double prominence;
  bool standsOut;  // more prominent than noise alone would make it
};

// `count` peaks of `signal` (one value per point of `s`), the most
// prominent first: local maxima of the lightly smoothed signal ranked by
// how far they stand above the higher of the two valleys that part them
// from higher ground. A peak stands out when it is more prominent than the
// highest maximum of noise of level `noise` over as many points would be.
// Where fewer stand out than asked, for instance a peak on the shoulder of
// another, the peaks found are taken off as Gaussians and the rest searched
// again; what still lacks is made up of the highest maxima left, which do
// not stand out. Fewer than `count` only when the signal has no maxima left.
std::vector<FoundPeak> FindPeaks(const Series &s, const std::vector<double> &signal, double noise,
                                 int count);
