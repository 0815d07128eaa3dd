// The number of peaks chosen by the fits: a guess and a Levenberg-Marquardt
// fit for each count, the count with the lowest BIC kept.
#pragma once

#include <stop_token>
#include <string_view>
#include <vector>

#include "analysis/guess.h"
#include "analysis/guessrequest.h"
#include "analysis/series.h"

inline constexpr int kMaxAutoPeaks = 8;

// `items` holds one entry counted "auto"; the fits run on the n points
// (x[i], y[i]) as given, `s` being the same points sorted. Counts go up from
// 1 to kMaxAutoPeaks, and stop once two counts in a row have not improved
// on the best.
// The result holds the best fit's parameters, every count's BIC and the
// count kept; a count whose guess or fit fails has a BIC that is not a
// number. When no count can be fitted, the first count's message.
// A request on `stop` ends the counts: the best of those fitted is kept,
// with a note saying so.
GuessResult GuessPeakCount(std::string_view type, const double *x, const double *y, int n,
                           const Series &s, std::vector<RequestItem> items,
                           std::stop_token stop = {});
