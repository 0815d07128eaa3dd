/*
 * Gathers goodness-of-fit numbers for the fit's current parameters over the points it uses: χ²,
 * reduced χ², R², AIC and BIC. All are read under the fit's lock.
 */
#include "analysis/fitstatistics.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "pelko/pelkolib.h"

FitStatistics Statistics(Cfit &fit) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  std::lock_guard<std::recursive_mutex> guard(fit.lock);
  FitStatistics s;
  const int slots = fit.GetnExp() * fit.GetnParm();
  // Every slot whose fix flag is clear counts as free.
  for (int k = 0; k < slots; ++k) s.free += fit.fix[k] ? 0 : 1;
  s.points = fit.GetnUsed();
  s.dof = s.points - s.free;
  s.chi2 = fit.Error();
  s.redchi = s.dof > 0 ? s.chi2 / s.dof : nan;
  double sum = 0;
  for (int j = 0; j < fit.nData; ++j)
    if (fit.IsUsed(j)) sum += fit.y[j];
  const double mean = sum / s.points;
  double residual = 0, total = 0;
  for (int j = 0; j < fit.nData; ++j) {
    if (!fit.IsUsed(j)) continue;
    // The residuals here are unweighted, unlike chi2, which comes from the fit's Error.
    const double r = fit.y[j] - fit.Func(fit.x[j]), d = fit.y[j] - mean;
    residual += r * r;
    total += d * d;
  }
  s.r2 = total > 0 ? 1 - residual / total : nan;
  // Without a degree of freedom the fit passes through every point, and
  // ln(χ²/n) says nothing of it.
  if (s.dof > 0) {
    // For example, n = 10, χ² = 5 and p = 2 give logLike ≈ −6.93, AIC ≈ −2.93 and BIC ≈ −2.33.
    const double n = s.points, logLike = n * std::log(s.chi2 / n);
    s.aic = logLike + 2.0 * s.free;
    s.bic = logLike + std::log(n) * s.free;
  } else {
    s.aic = s.bic = nan;
  }
  return s;
}
