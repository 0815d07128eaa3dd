/*
 * Copies a fit's parameters and the covariance of its free ones once, so the band can be evaluated
 * at many x. At takes each free parameter's derivative from the fit's term derivatives and forms
 * the variance as the quadratic form with that covariance.
 */
#include "analysis/confidenceband.h"

#include <algorithm>
#include <cmath>

#include "analysis/studentt.h"
#include "analysis/termsum.h"
#include "pelko/pelkolib.h"

std::optional<ConfidenceBand> ConfidenceBand::Of(Cfit &fit) {
  if (fit.CalcErrors() != kLMErrorsAvailable) return std::nullopt;
  ConfidenceBand band(fit);
  const int nParm = fit.GetnParm();
  band.nExp = fit.GetnExp();
  // Flat slot k is parameter k % nParm of term k / nParm.
  const int slots = band.nExp * nParm;
  band.parms.resize(slots);
  for (int k = 0; k < slots; ++k) {
    double value, grad, c;
    int fixed;
    fit.GetParm(k / nParm, k % nParm, &value, &grad, &fixed);
    band.parms[k] = value;
    // A slot counts as free only when the fit reports a variance for it.
    if (fit.GetLMCovariance(k / nParm, k % nParm, k / nParm, k % nParm, &c)) band.free.push_back(k);
  }
  const int m = static_cast<int>(band.free.size());
  // The degrees of freedom are the points used less the free parameters.
  band.quantile = StudentTQuantile(0.975, fit.GetnUsed() - m);
  if (m == 0 || !std::isfinite(band.quantile)) return std::nullopt;
  band.covar.resize(static_cast<size_t>(m) * m);
  for (int a = 0; a < m; ++a) {
    for (int b = 0; b < m; ++b) {
      const int sa = band.free[a], sb = band.free[b];
      fit.GetLMCovariance(sa / nParm, sa % nParm, sb / nParm, sb % nParm,
                          &band.covar[static_cast<size_t>(a) * m + b]);
    }
  }
  // Scratch buffers are sized here, so At reuses them without allocating.
  band.derivs.resize(nParm);
  band.grad.resize(m);
  return band;
}

ConfidenceBand::Point ConfidenceBand::At(double x) {
  const int nParm = fit->GetnParm();
  const int m = static_cast<int>(free.size());
  // The free slots ascend, so each term's derivatives are taken once.
  int term = -1;
  for (int a = 0; a < m; ++a) {
    const int t = free[a] / nParm;
    if (t != term) {
      term = t;
      // derivs holds all nParm derivatives of term t; only the free ones go into grad.
      fit->DFuncTerm(x, t, parms.data() + t * nParm, derivs.data());
    }
    grad[a] = derivs[free[a] % nParm];
  }
  double var = 0.0;
  for (int a = 0; a < m; ++a) {
    double row = 0.0;
    for (int b = 0; b < m; ++b) row += covar[static_cast<size_t>(a) * m + b] * grad[b];
    var += grad[a] * row;
  }
  // Rounding may leave a tiny negative variance where the band is thinnest.
  return {TermSum(*fit, parms.data(), nExp, x), quantile * std::sqrt(std::max(var, 0.0))};
}
