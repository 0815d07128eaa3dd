// Conjugate-gradient fitting (Polak–Ribière) with a bracketing and
// golden-section line search along dparm.
#include <cmath>
#include <memory>
#include <new>

#include "engine/linesearch.h"
#include "engine/parallel.h"
#include "pelko/pelkolib.h"

namespace {

// A gradient that is not finite at a free slot gives no direction to search:
// every point of the line would make that parameter a NaN.
bool FiniteOnFreeSlots(const double *v, const int *fix, int n) {
  for (int k = 0; k < n; ++k)
    if (!fix[k] && !std::isfinite(v[k])) return false;
  return true;
}

// The shortest first step of a line searched again, relative to cgInc.
constexpr double kShortestStep = 1e-10;

// How fast the error falls along h from the point of negated gradient g,
// over the free slots.
double DescentRate(const double *g, const double *h, const int *fix, int n) {
  double rate = 0;
  for (int k = 0; k < n; ++k)
    if (!fix[k]) rate += g[k] * h[k];
  return rate;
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
  if (GetnNoBar() > 0) return kFitNoErrorBars;
  const int n = nExp * nParm;
  std::unique_ptr<double[]> g(new (std::nothrow) double[n]);
  std::unique_ptr<double[]> h(new (std::nothrow) double[n]);
  if (!g || !h) return kFitFailed;

  MoveAllIntoBounds();
  double fp = Error();
  DError();
  for (int k = 0; k < n; ++k) g[k] = h[k] = dparm[k] = -dparm[k];
  count = 0;
  stop = 0;
  if (!FiniteOnFreeSlots(dparm, fix, n)) return kFitFailed;
  // A stop request cuts an error or a gradient short; the run then ends at
  // the best point its line search has seen.
  const CRunStop watching(stop);
  // Set once a line search has been mended: the run has left the path of
  // the plain rules, and any line that then makes no progress is searched
  // again too.
  bool strayed = false;
  for (;;) {
    bool mended = false;
    CFirstStep first;
    double fnew = LineMinimize(*this, cgInc, cgTol, &mended, &first);
    strayed = strayed || mended;
    // Nothing below the line's origin: the first step went past a narrow
    // valley and the bracket was sought on the far side. In a run that has
    // strayed, or where the line plainly missed its minimum, search again
    // with first steps a tenth as long each time, along the steepest descent
    // if the direction does not go downhill.
    const bool missed =
        !(fnew < fp) && MissedMinimum(first, fp, DescentRate(g.get(), h.get(), fix, n));
    for (double step = cgInc; (strayed || missed) && !(fnew < fp) && !stop &&
                              std::fabs(step) > std::fabs(cgInc) * kShortestStep;) {
      if (DescentRate(g.get(), h.get(), fix, n) > 0) {
        step *= 0.1;
      } else {
        for (int k = 0; k < n; ++k) h[k] = dparm[k] = g[k];
      }
      fnew = LineMinimize(*this, step, cgTol);
    }
    if (stop) return kFitStopped;
    if (!std::isfinite(fnew)) return kFitFailed;
    if (std::fabs(fnew - fp) <= cgTol) return kFitFinished;
    fp = fnew;
    DError();
    if (stop) return kFitStopped;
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
