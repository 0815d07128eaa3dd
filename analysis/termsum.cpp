/*
 * Adds FuncTerm over nExp terms, each reading its own nParm-long slice of parms.
 */
#include "analysis/termsum.h"

#include "pelko/pelkolib.h"

double TermSum(Cfit &fit, double *parms, int nExp, double x) {
  const int nParm = fit.GetnParm();
  double v = 0.0;
  for (int t = 0; t < nExp; ++t) v += fit.FuncTerm(x, t, parms + t * nParm);
  return v;
}
