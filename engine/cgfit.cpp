// Conjugate-gradient fitting (Polak–Ribière) with a bracketing and
// golden-section line search along dparm.
#include <cmath>
#include <memory>
#include <new>

#include "engine/linesearch.h"
#include "engine/pelkolib.h"

namespace {

// A gradient that is not finite at a free slot gives no direction to search:
// every point of the line would make that parameter a NaN.
bool FiniteOnFreeSlots(const double *v, const int *fix, int n) {
  for (int k = 0; k < n; ++k)
    if (!fix[k] && !std::isfinite(v[k])) return false;
  return true;
}

}  // namespace

void Cfit::SetCGParm(double increment, double tolerance) {
  cgInc = increment;
  cgTol = tolerance;
}

void Cfit::GetCGParm(double *increment, double *tolerance) {
  *increment = cgInc;
  *tolerance = cgTol;
}

int Cfit::CGFit() {
  const int n = nExp * nParm;
  std::unique_ptr<double[]> g(new (std::nothrow) double[n]);
  std::unique_ptr<double[]> h(new (std::nothrow) double[n]);
  if (!g || !h) return kFitFailed;

  double fp = Error();
  DError();
  for (int k = 0; k < n; ++k) g[k] = h[k] = dparm[k] = -dparm[k];
  count = 0;
  stop = 0;
  if (!FiniteOnFreeSlots(dparm, fix, n)) return kFitFailed;
  for (;;) {
    const double fnew = LineMinimize(*this, cgInc, cgTol);
    if (stop) return kFitStopped;
    if (!std::isfinite(fnew)) return kFitFailed;
    if (std::fabs(fnew - fp) <= cgTol) return kFitFinished;
    fp = fnew;
    DError();
    if (!FiniteOnFreeSlots(dparm, fix, n)) return kFitFailed;
    double gg = 0, dgg = 0;
    for (int k = 0; k < n; ++k) {
      if (fix[k]) continue;
      gg += g[k] * g[k];
      dgg += (dparm[k] + g[k]) * dparm[k];
    }
    if (gg == 0) return kFitFailed;
    const double gamma = dgg / gg;
    for (int k = 0; k < n; ++k) {
      g[k] = -dparm[k];
      h[k] = g[k] + gamma * h[k];
      dparm[k] = h[k];
    }
    ++count;
  }
}
