// Simulated annealing: single-parameter Metropolis moves, one sweep over
// the free parameters at a time, cooling by 0.9 every saCool sweeps.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <random>

#include "engine/parallel.h"
#include "pelko/pelkolib.h"

namespace {

// Integers uniform on 0 … 32767: the top 15 of the 31 bits of the minimal
// standard generator. One per run, so concurrent runs share no state.
class Rand15 {
 public:
  explicit Rand15(unsigned seed) : lcg_(seed) {}
  int operator()() { return static_cast<int>(lcg_() >> 16); }

 private:
  std::minstd_rand lcg_;
};

}  // namespace

void Cfit::SetSAParm(double variation, double temperature, int totalSteps, int coolingSteps) {
  saVar = variation;
  saTemp = temperature;
  saTotal = totalSteps;
  saCool = coolingSteps;
}

void Cfit::GetSAParm(double *variation, double *temperature, int *totalSteps, int *coolingSteps) {
  *variation = saVar;
  *temperature = saTemp;
  *totalSteps = saTotal;
  *coolingSteps = saCool;
}

int Cfit::SAFit() {
  if (GetnNoBar() > 0) return kFitNoErrorBars;
  Rand15 rand(static_cast<unsigned>(std::time(nullptr)));
  const int n = nExp * nParm;
  // The best parameters visited. The walk goes on from the last accepted
  // ones, which the graph follows while the run goes on, but a run that
  // ends (or is stopped while hot) must not leave the fit worse than the
  // best it has seen.
  std::unique_ptr<double[]> best(new (std::nothrow) double[n]);
  if (!best) return kFitFailed;
  MoveAllIntoBounds();
  std::copy(parm, parm + n, best.get());
  double e = Error();
  double bestE = e;
  count = 0;
  stop = 0;
  int result;
  {
    // A move on large data takes long: a stop request cuts its error short,
    // and the move is then taken back.
    const CRunStop watching(stop);
    for (;;) {
      bool stopped = false;
      {
        std::lock_guard<std::recursive_mutex> guard(lock);
        for (int k = 0; k < n; ++k) {
          if (fix[k]) continue;
          // Checked between moves: a move on large data takes long.
          if (stop) {
            stopped = true;
            break;
          }
          const double old = parm[k];
          parm[k] = (1 - 2.0 * rand() / 32767) * saVar + parm[k];
          if (anyBounds) parm[k] = Bounded(k, parm[k]);
          const double en = Error();
          if (e > en) {
            e = en;
          } else if (rand() / 32767.0 < std::exp(-(en - e) / saTemp)) {
            e = en;
          } else {
            parm[k] = old;
            continue;
          }
          if (e < bestE || (std::isnan(bestE) && !std::isnan(e))) {
            bestE = e;
            std::copy(parm, parm + n, best.get());
          }
        }
        Limit();
      }
      if (stopped) {
        result = kFitStopped;
        break;
      }
      const int sweeps = ++count;
      if (sweeps == saTotal) {
        result = kFitFinished;
        break;
      }
      // A remainder by 0 is not a number: then the temperature stays.
      if (std::fmod(static_cast<double>(sweeps), static_cast<double>(saCool)) == 0) {
        // The window thread reads the temperature under the lock.
        std::lock_guard<std::recursive_mutex> guard(lock);
        saTemp = saTemp * 0.9;
      }
      if (stop) {
        result = kFitStopped;
        break;
      }
    }
  }
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::copy(best.get(), best.get() + n, parm);
    Limit();
  }
  if (result == kFitFinished && !std::isfinite(Error())) return kFitFailed;
  return result;
}
