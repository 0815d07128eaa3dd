#include "analysis/guess.h"

#include <mutex>
#include <new>

#include "analysis/autocount.h"
#include "analysis/decayguess.h"
#include "analysis/guessspec.h"
#include "analysis/peakguess.h"
#include "analysis/polynomialguess.h"
#include "analysis/series.h"
#include "analysis/singuess.h"

namespace {

GuessResult Failed(std::string message) {
  GuessResult result;
  result.error = std::move(message);
  return result;
}

GuessResult GuessSpecified(std::string_view type, const double *x, const double *y, int n,
                           const GuessSpec &spec) {
  const Series s = SortedSeries(x, y, n);
  const std::vector<SpecItem> &items = spec.items;
  for (const SpecItem &item : items)
    if (item.autoCount) return GuessPeakCount(type, x, y, n, s, items);
  if (type == "Polynomial") return GuessPolynomial(s, items[0].count);
  if (type == "Exponential" || type == "Power") return GuessDecays(type, s, items[0].count);
  if (type == "Sin") return GuessSines(s, items[0].count);
  return GuessPeakTerms(type, s, items);
}

}  // namespace

GuessResult Guess(std::string_view type, const double *x, const double *y, int n,
                  std::string_view text) {
  const GuessSpec spec = ParseGuessSpec(type, text);
  if (!spec.error.empty()) return Failed(spec.error);
  try {
    return GuessSpecified(type, x, y, n, spec);
  } catch (const std::bad_alloc &) {
    return Failed("Allocation failure.");
  }
}

GuessResult GuessFit(Cfit &fit, std::string_view text) {
  GuessResult result = Guess(fit.GetType(), fit.x, fit.y, fit.GetnData(), text);
  if (!result.Ok()) return result;
  std::lock_guard<std::recursive_mutex> guard(fit.lock);
  fit.ClearParm();
  for (size_t k = 0; k < result.parm.size(); ++k) {
    if (!fit.AddParm(result.parm[k], result.fixed[k])) {
      fit.ClearParm();
      return Failed("Allocation failure.");
    }
  }
  return result;
}
