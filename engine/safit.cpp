// Simulated annealing: single-parameter Metropolis moves, one sweep over
// the free parameters at a time, cooling by 0.9 every saCool sweeps.
#include <cmath>
#include <ctime>
#include <mutex>
#include <random>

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
  Rand15 rand(static_cast<unsigned>(std::time(nullptr)));
  double e = Error();
  count = 0;
  stop = 0;
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> guard(lock);
      const int n = nExp * nParm;
      for (int k = 0; k < n; ++k) {
        if (fix[k]) continue;
        const double old = parm[k];
        parm[k] = (1 - 2.0 * rand() / 32767) * saVar + parm[k];
        const double en = Error();
        if (e > en) {
          e = en;
        } else if (rand() / 32767.0 < std::exp(-(en - e) / saTemp)) {
          e = en;
        } else {
          parm[k] = old;
        }
      }
      Limit();
    }
    const int sweeps = ++count;
    if (sweeps == saTotal) return kFitFinished;
    // A remainder by 0 is not a number: then the temperature stays.
    if (std::fmod(static_cast<double>(sweeps), static_cast<double>(saCool)) == 0) {
      // The window thread reads the temperature under the lock.
      std::lock_guard<std::recursive_mutex> guard(lock);
      saTemp = saTemp * 0.9;
    }
    if (stop) return kFitStopped;
  }
}
