/*
 * Turns a model type, an optional formula and a request text into a GuessResult. The text is
 * parsed first, then GuessRequested builds the series and hands it to the guesser for the type,
 * and an allocation failure becomes a message. Guess and GuessFormula differ only in whether a
 * formula text is passed. GuessFit gathers the points its fit uses, guesses from them, and
 * replaces the fit's parameters only on success, under the fit's lock.
 */
#include "analysis/guess.h"

#include <mutex>
#include <new>
#include <vector>

#include "analysis/autocount.h"
#include "analysis/decayguess.h"
#include "analysis/formulaguess.h"
#include "analysis/guessrequest.h"
#include "analysis/peakguess.h"
#include "analysis/polynomialguess.h"
#include "analysis/series.h"
#include "analysis/singuess.h"

namespace {

GuessResult GuessRequested(std::string_view type, std::string_view formula, const double *x,
                           const double *y, int n, const GuessRequest &request,
                           std::stop_token stop) {
  const Series s = SortedSeries(x, y, n);
  const std::vector<RequestItem> &items = request.items;
  // An auto-counted entry anywhere in the list sends the whole request to the count search before
  // the type is looked at. Otherwise the other types read only items[0], which ParseGuessRequest
  // gives them as their single item.
  for (const RequestItem &item : items)
    if (item.autoCount) return GuessPeakCount(type, x, y, n, s, items, stop);
  if (type == "Formula") {
    if (formula.empty()) return GuessFailed("The fit has no formula to guess for.");
    return GuessFormulaTerms(formula, s, items[0].count, stop);
  }
  if (type == "Polynomial") return GuessPolynomial(s, items[0].count);
  if (type == "Exponential" || type == "Power") return GuessDecays(type, s, items[0].count);
  if (type == "Sin") return GuessSines(s, items[0].count);
  // The types still left here are Peaks, Gauss, Lognormal and Poisson, the rest of what CanGuess
  // admits; they go to the peak guesser with the whole item list.
  return GuessPeakTerms(type, s, items);
}

GuessResult GuessTyped(std::string_view type, std::string_view formula, const double *x,
                       const double *y, int n, std::string_view text, std::stop_token stop) {
  const GuessRequest request = ParseGuessRequest(type, text);
  // A text that cannot be read stops here, before any point is read.
  if (!request.error.empty()) return GuessFailed(request.error);
  // Only allocation failures are caught. They become a message like any other failure, so callers
  // need only check Ok.
  try {
    return GuessRequested(type, formula, x, y, n, request, stop);
  } catch (const std::bad_alloc &) {
    return GuessFailed("Allocation failure.");
  }
}

}  // namespace

GuessResult GuessFailed(std::string message) {
  GuessResult result;
  result.error = std::move(message);
  return result;
}

GuessResult Guess(std::string_view type, const double *x, const double *y, int n,
                  std::string_view text, std::stop_token stop) {
  return GuessTyped(type, {}, x, y, n, text, stop);
}

GuessResult GuessFormula(std::string_view formula, const double *x, const double *y, int n,
                         std::string_view text, std::stop_token stop) {
  return GuessTyped("Formula", formula, x, y, n, text, stop);
}

GuessResult GuessFit(Cfit &fit, std::string_view text, std::stop_token stop) {
  // The points outside the fit's range take part neither in the guess nor
  // in the fits and BIC of "auto".
  std::vector<double> x, y;
  try {
    for (int i = 0; i < fit.GetnData(); ++i) {
      if (!fit.IsUsed(i)) continue;
      x.push_back(fit.x[i]);
      y.push_back(fit.y[i]);
    }
  } catch (const std::bad_alloc &) {
    return GuessFailed("Allocation failure.");
  }
  // Only a Cformula supplies a formula text. Any other fit passes an empty one, which
  // GuessRequested turns into a message if the type is Formula.
  auto *typed = dynamic_cast<Cformula *>(&fit);
  GuessResult result = GuessTyped(fit.GetType(), typed ? typed->GetFormulaText() : "", x.data(),
                                  y.data(), static_cast<int>(x.size()), text, stop);
  // On failure the fit keeps its old parameters, because nothing is cleared until a guess is in
  // hand.
  if (!result.Ok()) return result;
  // The lock is held for the replacement only; the guess itself runs without it.
  std::lock_guard<std::recursive_mutex> guard(fit.lock);
  fit.ClearParm();
  for (size_t k = 0; k < result.parm.size(); ++k) {
    // A failed AddParm leaves the fit with no parameters rather than a partial set.
    if (!fit.AddParm(result.parm[k], result.fixed[k])) {
      fit.ClearParm();
      return GuessFailed("Allocation failure.");
    }
  }
  return result;
}
