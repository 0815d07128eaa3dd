#include "analysis/autocount.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/peakguess.h"
#include "analysis/scratchfit.h"

GuessResult GuessPeakCount(std::string_view type, const double *x, const double *y, int n,
                           const Series &s, std::vector<RequestItem> items) {
  RequestItem &counted =
      *std::find_if(items.begin(), items.end(), [](const RequestItem &i) { return i.autoCount; });
  counted.autoCount = false;
  GuessResult best, first;
  best.error = "No count of peaks could be fitted.";
  int sinceBest = 0;
  ScratchFit fit(type, x, y, n);
  for (int m = 1; m <= kMaxAutoPeaks && sinceBest < 2; ++m) {
    counted.count = m;
    GuessResult guess = GuessPeakTerms(type, s, items);
    if (m == 1) first = guess;
    double bic = std::numeric_limits<double>::quiet_NaN();
    if (guess.Ok()) {
      fit.SetParms(guess.parm, guess.fixed);
      if (fit.Fit()) bic = fit.Bic();
    }
    best.counts.push_back({m, bic});
    ++sinceBest;
    if (std::isfinite(bic) && (!best.Ok() || bic < best.counts[best.count - 1].bic)) {
      best.error.clear();
      best.note.clear();
      best.parm = fit.Parms();
      best.fixed = fit.Fixed();
      best.count = m;
      sinceBest = 0;
    }
  }
  if (!best.Ok() && !first.Ok()) {
    first.counts = best.counts;
    return first;
  }
  return best;
}
