/*
 * Tries peak counts from 1 upward, guessing the terms for each count and fitting them with one
 * ScratchFit reused across counts. Each count's BIC is recorded, and the lowest finite BIC wins.
 * The search ends on a stop request or after two counts in a row bring no gain.
 */
#include "analysis/autocount.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/peakguess.h"
#include "analysis/scratchfit.h"

GuessResult GuessPeakCount(std::string_view type, const double *x, const double *y, int n,
                           const Series &s, std::vector<RequestItem> items, std::stop_token stop) {
  RequestItem &counted =
      *std::find_if(items.begin(), items.end(), [](const RequestItem &i) { return i.autoCount; });
  counted.autoCount = false;
  GuessResult best, first;
  best.error = "No count of peaks could be fitted.";
  int sinceBest = 0;
  ScratchFit fit(type, x, y, n);
  // With the best at m = 2 and no gain at m = 3 and 4, sinceBest reaches 2 after m = 4, so m = 5
  // is never tried.
  for (int m = 1; m <= kMaxAutoPeaks && sinceBest < 2; ++m) {
    if (stop.stop_requested()) break;
    counted.count = m;
    GuessResult guess = GuessPeakTerms(type, s, items);
    if (m == 1) first = guess;
    double bic = std::numeric_limits<double>::quiet_NaN();
    if (guess.Ok()) {
      fit.SetParms(guess.parm, guess.fixed);
      if (fit.Fit(stop)) bic = fit.Bic();
    }
    if (stop.stop_requested()) break;  // that count's fit was cut short
    best.counts.push_back({m, bic});
    ++sinceBest;
    // counts gets one entry per m starting at 1, so counts[best.count - 1] holds the kept count's
    // BIC.
    if (std::isfinite(bic) && (!best.Ok() || bic < best.counts[best.count - 1].bic)) {
      best.error.clear();
      best.note.clear();
      best.parm = fit.Parms();
      best.fixed = fit.Fixed();
      best.count = m;
      sinceBest = 0;
    }
  }
  if (stop.stop_requested()) {
    if (!best.Ok()) {
      best.error = "The guess was stopped before a count of peaks was fitted.";
      return best;
    }
    best.note = "The guess was stopped: the count kept is the best of those fitted.";
  }
  // When no count fitted, the first count's guess is returned, carrying its message, with every
  // tried count's BIC attached.
  if (!best.Ok() && !first.Ok()) {
    first.counts = best.counts;
    return first;
  }
  return best;
}
