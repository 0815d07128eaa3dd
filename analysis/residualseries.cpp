/*
 * Each point's residual is its y minus TermSum of the given parameters at its x, divided by
 * GetSigma when the fit is weighted.
 */
#include "analysis/residualseries.h"

#include <cmath>
#include <limits>

#include "analysis/termsum.h"
#include "pelko/pelkolib.h"

void ResidualSeries(Cfit &fit, double *parms, int nExp, double xlo, double xhi,
                    std::vector<double> &out) {
  const int n = fit.GetnData();
  const bool weighted = fit.GetWeights() != kWeightsNone;
  out.resize(n);
  for (int i = 0; i < n; ++i) {
    double x, y;
    fit.GetData(i, &x, &y);
    double r = std::numeric_limits<double>::quiet_NaN();
    if (xlo <= x && x <= xhi) {
      r = y - TermSum(fit, parms, nExp, x);
      if (weighted) r /= fit.GetSigma(i);
      // A zero sigma gives an infinite quotient, which becomes NaN like any other non-finite
      // residual.
      if (!std::isfinite(r)) r = std::numeric_limits<double>::quiet_NaN();
    }
    out[i] = r;
  }
}
